#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "device/task_codes.h"

namespace pointrix::device {

// First in, first out; any thread may push, the worker pops. A push or a
// wake ends the worker's idle wait.
class TaskQueue {
  public:
    void Push(Task task);
    // Pushes unless the same task is already waiting; true when pushed.
    bool PushUnlessWaiting(Task task);
    std::optional<Task> TryPop();
    bool Empty() const;
    std::size_t Size() const;
    // Every task pushed since construction; tasks run in this order.
    std::uint64_t Pushed() const;

    // Ends a wait without a task (hot-plug, stop).
    void Wake();
    // Waits until a task waits, a wake came or the time is up (none: no
    // limit). Returns at once when a wake came since the last wait.
    void Wait(std::optional<std::chrono::milliseconds> limit);

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> tasks_;
    std::uint64_t pushed_ = 0;
    bool woken_ = false;
};

}  // namespace pointrix::device
