// The one way another thread reaches a window: messages posted here are
// handed to the window's OnWindowMessage on the UI thread, in posting order.
#pragma once

#include <cstdint>

namespace DUI {

class Dispatcher {
  public:
    virtual ~Dispatcher() = default;
    // Safe from any thread. Returns false once the window is gone (the
    // message is dropped).
    virtual bool PostWindowMessage(unsigned message, std::uintptr_t wParam,
                                   std::intptr_t lParam) = 0;
};

}  // namespace DUI
