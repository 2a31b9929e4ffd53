/*
 * Runs the device tasks on one thread, one at a time, and polls for notifications when no task
 * waits. Callers push a task first and interrupt a running poll second, and Run picks the task up
 * in its next cycle. Everything the thread uses sits in Shared, owned jointly by the DeviceWorker
 * and the thread, so a thread that outlasts Stop still has valid state. Shared::mutex guards the
 * running and finished flags, while task outcomes have a mutex of their own. Callers match
 * outcomes to their tasks by number, counted from 1 in the order the tasks finish.
 */
#include "device_worker.h"
#include "device/task_codes.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/trace.h"
#include "task_queue.h"
#include "worker_tasks.h"

namespace pointrix::device {

namespace {

// A caller asks about the few tasks it queued; this keeps far more than that.
constexpr std::size_t kOutcomesKept = 128;

}  // namespace

// The order of the members matters. pause and devices are copied out of deps before tasks moves it
// away, and tasks comes last because its callback uses the mutex, the flag and the condition
// variable above it.
struct DeviceWorker::Shared {
    explicit Shared(WorkerDeps deps)
        : pause(deps.pause),
          devices(deps.devices),
          tasks(std::move(deps), [this](std::chrono::milliseconds ms) { return Sleep(ms); }) {}

    // Waits that long unless a stop comes first; false when stopping.
    bool Sleep(std::chrono::milliseconds ms) {
        // A wait of zero or less only reports whether the worker still runs. The predicate keeps a
        // spurious wake-up from ending the pause early.
        std::unique_lock lock(mutex);
        if (ms.count() > 0) {
            stopSignal.wait_for(lock, ms, [&] { return !running; });
        }
        return running;
    }

    // A notification read ends when work comes, not at its time-out.
    void InterruptPoll() const {
        if (devices) {
            devices->InterruptPoll();
        }
    }

    std::chrono::milliseconds pause;
    std::shared_ptr<DeviceManager> devices;
    TaskQueue queue;
    mutable std::mutex mutex;
    std::condition_variable stopSignal;  // running cleared
    mutable std::condition_variable finishedSignal;
    // running is the request and finished the thread's answer; both are false while a stopped
    // thread is still busy. finished starts true, so a first Start goes ahead and a Stop without a
    // Start returns at once.
    bool running = false;
    bool finished = true;
    std::atomic<std::uint64_t> tasksFinished{0};
    // A recent task that sent a write the mouse did not confirm, or a button map that left
    // buttons out.
    struct TaskOutcome {
        std::uint64_t number = 0;
        bool confirmed = true;
        std::vector<OversizedMacroButton> leftOut;
    };
    mutable std::mutex outcomesMutex;
    std::deque<TaskOutcome> outcomes;
    WorkerTasks tasks;
};

DeviceWorker::DeviceWorker(WorkerDeps deps) : shared_(std::make_shared<Shared>(std::move(deps))) {}

DeviceWorker::~DeviceWorker() {
    Stop();
}

bool DeviceWorker::Start() {
    // Held while the thread is created, so Run's first look at the flag waits until Start has
    // finished setting up.
    std::lock_guard lock(shared_->mutex);
    if (shared_->running) {
        return true;
    }
    if (!shared_->finished) {
        return false;  // a stopped thread that has not ended yet
    }
    // Assigning to a joinable std::thread would end the program. Joining under the lock cannot
    // hang: once finished is set, the old thread no longer needs the mutex.
    if (thread_.joinable()) {
        thread_.join();
    }
    shared_->running = true;
    shared_->finished = false;
    try {
        thread_ = std::thread(Run, shared_);
    } catch (const std::system_error&) {
        // Both flags go back to the stopped state, so a later Start can try again.
        shared_->running = false;
        shared_->finished = true;
        return false;
    }
    return true;
}

// The pointer is taken by value: this copy keeps Shared alive after a detach, even when the
// DeviceWorker is gone.
void DeviceWorker::Run(std::shared_ptr<Shared> shared) {
    auto running = [&] {
        std::lock_guard lock(shared->mutex);
        return shared->running;
    };
    while (running()) {
        // Cleared before the queue is read. A task queued earlier is found by TryPop just below,
        // and one queued later interrupts after the clear, so its signal is not wiped out.
        if (shared->devices) {
            shared->devices->ClearPollInterrupt();
        }
        bool ranTask = false;
        if (const auto task = shared->queue.TryPop()) {
            const bool confirmed = shared->tasks.Run(*task);
            std::vector<OversizedMacroButton> leftOut = shared->tasks.TakeLeftOut();
            if (!confirmed || !leftOut.empty()) {
                // Kept before the count moves on, so a caller that sees the task done sees this.
                std::lock_guard lock(shared->outcomesMutex);
                // Only this thread raises the count, so with 7 tasks finished the current one is
                // number 8.
                shared->outcomes.push_back(
                    {shared->tasksFinished.load() + 1, confirmed, std::move(leftOut)});
                if (shared->outcomes.size() > kOutcomesKept) {
                    shared->outcomes.pop_front();
                }
            }
            ++shared->tasksFinished;
            ranTask = true;
        } else if (shared->tasks.ReceiverPresent()) {
            shared->tasks.PollOnce();
        }
        // Asked again because a stop may arrive during the task or poll; the pause is then
        // skipped.
        if (!running()) {
            break;
        }
        if (ranTask) {
            // Only a stop shortens this pause. A newly queued task does not, so two tasks in a row
            // stay at least this far apart.
            shared->Sleep(shared->pause);
        } else if (shared->tasks.ReceiverPresent()) {
            // After a poll the pause ends early for a queued task.
            shared->queue.Wait(shared->pause);
        } else {
            // Nothing open, nothing queued: sleep until a push, a wake or a stop.
            shared->queue.Wait(std::nullopt);
        }
    }
    {
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
    }
    shared->finishedSignal.notify_all();
}

// The flag is cleared before the signals, or a woken thread would see it still set and start
// another cycle. Three signals are needed because the thread may be in Sleep, in the queue's wait
// or in a poll. The loop does not empty the queue before it ends.
bool DeviceWorker::Stop(std::chrono::milliseconds limit) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->running = false;
    }
    shared_->stopSignal.notify_all();
    shared_->queue.Wake();
    shared_->InterruptPoll();
    const bool ended = WaitFinished(limit);
    // Not joinable when the thread was never started or was already joined or detached; the call
    // then only reports the finished state.
    if (thread_.joinable()) {
        if (ended) {
            thread_.join();
        } else {
            // A std::thread cannot be joined with a time-out; what it uses
            // is shared and lives until it ends.
            pointrix::Trace(pointrix::TraceLevel::Warning,
                            "worker: still busy after the stop time, left running");
            thread_.detach();
        }
    }
    return ended;
}

bool DeviceWorker::IsRunning() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running;
}

bool DeviceWorker::Finished() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->finished;
}

bool DeviceWorker::WaitFinished(std::chrono::milliseconds limit) const {
    std::unique_lock lock(shared_->mutex);
    return shared_->finishedSignal.wait_for(lock, limit, [&] { return shared_->finished; });
}

void DeviceWorker::PushTask(device::Task task) {
    // Queued before the interrupt; the other way round, the poll could end, find no task and begin
    // again.
    shared_->queue.Push(task);
    shared_->InterruptPoll();
}

bool DeviceWorker::PushTaskUnlessWaiting(device::Task task) {
    const bool queued = shared_->queue.PushUnlessWaiting(task);
    // When the task already waits, its own push has done the interrupting.
    if (queued) {
        shared_->InterruptPoll();
    }
    return queued;
}

bool DeviceWorker::PushArrival() {
    const bool queued = shared_->queue.PushUnlessWaiting(Task::kArrivalRefresh);
    // Interrupts even when nothing was added, unlike PushTaskUnlessWaiting.
    shared_->InterruptPoll();
    return queued;
}

void DeviceWorker::Wake() {
    shared_->queue.Wake();
    shared_->InterruptPoll();
}

std::size_t DeviceWorker::PendingTasks() const {
    return shared_->queue.Size();
}

std::uint64_t DeviceWorker::TasksFinished() const {
    return shared_->tasksFinished.load();
}

std::uint64_t DeviceWorker::TasksQueued() const {
    return shared_->queue.Pushed();
}

// The lower bound is excluded and the upper included: with 5 tasks queued before and 7 after,
// passing 5 and 7 asks about tasks 6 and 7. A task that has not finished counts as not failed, so
// wait until TasksFinished() reaches upTo.
bool DeviceWorker::WriteFailedAmong(std::uint64_t after, std::uint64_t upTo) const {
    std::lock_guard lock(shared_->outcomesMutex);
    return std::any_of(shared_->outcomes.begin(), shared_->outcomes.end(), [&](const auto& o) {
        return o.number > after && o.number <= upTo && !o.confirmed;
    });
}

std::vector<OversizedMacroButton> DeviceWorker::LeftOutAmong(std::uint64_t after,
                                                             std::uint64_t upTo) const {
    std::lock_guard lock(shared_->outcomesMutex);
    // Searched from the newest back. If tasks 6 and 7 both left buttons out, only the list of 7 is
    // returned; if 7 left none, that of 6 is.
    for (auto it = shared_->outcomes.rbegin(); it != shared_->outcomes.rend(); ++it) {
        if (it->number > after && it->number <= upTo && !it->leftOut.empty()) {
            return it->leftOut;
        }
    }
    return {};
}

bool DeviceWorker::ReceiverPresent() const {
    return shared_->tasks.ReceiverPresent();
}

DeviceListModel& DeviceWorker::DeviceList() {
    return shared_->tasks.List();
}

void DeviceWorker::ForgetSettingsRead() {
    shared_->tasks.ForgetSettingsRead();
}

void DeviceWorker::SetPendingMacroButton(int buttonCode) {
    shared_->tasks.SetPendingMacroButton(buttonCode);
}

}  // namespace pointrix::device
