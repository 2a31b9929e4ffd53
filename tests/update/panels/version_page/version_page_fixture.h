// What the version page tests share: the window helpers of every GUI test,
// and a longer wait, as downloads and checks run on the worker's thread.
#pragma once

#include <functional>

#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/timer_poller.h"

namespace pointrix::test {

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    return SpinUntil(done, timeoutMs);
}

}  // namespace pointrix::test
