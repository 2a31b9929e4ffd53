// Closures run on the UI thread, in posting order. Posting is safe from any
// thread; after Close nothing more runs, not even what was already posted.
#pragma once

#include <functional>
#include <memory>

namespace DUI {

class UiTaskQueue {
  public:
    virtual ~UiTaskQueue() = default;
    // Made on the UI thread.
    static std::shared_ptr<UiTaskQueue> Create();
    // false once closed (the task is dropped).
    virtual bool Post(std::function<void()> task) = 0;
    // UI thread.
    virtual void Close() = 0;
};

}  // namespace DUI
