/*
 * Keeps tasks in a queue guarded by a mutex and lets the worker sleep until there is something to
 * do. Pushes and wakes change the state under the lock and then notify; Wait only waits, and
 * taking the task is left to TryPop.
 */
#include "task_queue.h"

#include <algorithm>

namespace pointrix::device {

void TaskQueue::Push(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(task);
        ++pushed_;
    }
    changed_.notify_all();
}

bool TaskQueue::PushUnlessWaiting(Task task) {
    {
        std::lock_guard lock(mutex_);
        // A task already popped no longer counts as waiting, even while it is being run.
        if (std::find(tasks_.begin(), tasks_.end(), task) != tasks_.end()) {
            return false;
        }
        tasks_.push_back(task);
        ++pushed_;
    }
    changed_.notify_all();
    return true;
}

std::optional<Task> TaskQueue::TryPop() {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) {
        return std::nullopt;
    }
    const Task task = tasks_.front();
    tasks_.pop_front();
    return task;
}

bool TaskQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

std::size_t TaskQueue::Size() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::uint64_t TaskQueue::Pushed() const {
    std::lock_guard lock(mutex_);
    return pushed_;
}

void TaskQueue::Wake() {
    {
        std::lock_guard lock(mutex_);
        // Remembered as a flag, so a wake sent while nobody waits is not lost.
        woken_ = true;
    }
    changed_.notify_all();
}

void TaskQueue::Wait(std::optional<std::chrono::milliseconds> limit) {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return woken_ || !tasks_.empty(); };
    if (limit) {
        changed_.wait_for(lock, *limit, ready);
    } else {
        changed_.wait(lock, ready);
    }
    // Cleared however the wait ended; several wakes before one wait merge into one.
    woken_ = false;
}

}  // namespace pointrix::device
