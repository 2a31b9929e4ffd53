/*
 * Repeats a step by chained one-shot timers, each armed after an unsuccessful step.
 */
#include "support/timer_poller.h"

#include <QTimer>

#include <utility>

namespace pointrix::test {

namespace {
constexpr int kPollMs = 20;
}

Poller::Poller(std::function<bool()> step, int timeoutMs)
    : step_(std::move(step)), pollsLeft_(timeoutMs / kPollMs) {
    QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
}

void Poller::Poll() {
    if (step_()) {
        done_ = true;
        return;
    }
    // The default 15000 ms gives 15000 / 20 = 750 polls; time spent in step comes on top.
    if (--pollsLeft_ > 0) {
        QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
    }
}

}  // namespace pointrix::test
