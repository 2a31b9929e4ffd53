/*
 * Runs a callback on its own thread, handing it at most one queued task per cycle. Callers and the
 * thread meet only in a shared state guarded by one mutex: PushTask and Wake change it and notify,
 * and the thread decides from it whether to pause, sleep or end. Stop clears the running flag and
 * waits for the thread to report that it is done.
 */
#include "support/loop_worker.h"

namespace pointrix::gui {

LoopWorker::LoopWorker(Cycle cycle, std::chrono::milliseconds pause)
    : state_(std::make_shared<State>()), cycle_(std::move(cycle)), pause_(pause) {}

LoopWorker::~LoopWorker() {
    LoopWorker::Stop(std::chrono::milliseconds(1000));
}

bool LoopWorker::Start() {
    std::lock_guard lock(state_->mutex);
    // After a Stop that timed out, the old thread may still be in its cycle; running is then false
    // and done is false, so no second thread is started.
    if (state_->running || !state_->done) {
        return state_->running;
    }
    state_->running = true;
    state_->done = false;
    thread_ = std::thread(Run, state_, cycle_, pause_);
    return true;
}

// Takes everything by value, so a detached thread does not touch the LoopWorker object, which may
// be gone.
void LoopWorker::Run(std::shared_ptr<State> state, Cycle cycle, std::chrono::milliseconds pause) {
    std::unique_lock lock(state->mutex);
    while (state->running) {
        std::optional<int> task;
        if (!state->tasks.empty()) {
            task = state->tasks.front();
            state->tasks.pop_front();
        }
        // Cleared before the cycle, so a Wake that arrives during it is kept and prevents the
        // sleep below.
        state->woken = false;
        lock.unlock();
        const bool busy = cycle ? cycle(task) : false;
        lock.lock();
        if (!state->running) {
            break;
        }
        if (busy || !state->tasks.empty()) {
            // Only a stop cuts this pause short; three queued tasks therefore run in three cycles
            // with a pause between them.
            state->wake.wait_for(lock, pause, [&] { return !state->running; });
        } else {
            state->wake.wait(
                lock, [&] { return !state->running || state->woken || !state->tasks.empty(); });
        }
    }
    state->done = true;
    state->finished.notify_all();
}

bool LoopWorker::Stop(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    // Tasks still queued are not dropped; a later Start would run them.
    state_->running = false;
    state_->wake.notify_all();
    const bool ended = state_->finished.wait_for(lock, timeout, [&] { return state_->done; });
    lock.unlock();
    if (thread_.joinable()) {
        if (ended) {
            thread_.join();
        } else {
            thread_.detach();  // a std::thread cannot be joined with a time-out
        }
    }
    return ended;
}

bool LoopWorker::IsRunning() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

void LoopWorker::PushTask(device::Task task) {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(device::TaskNumber(task));
    state_->wake.notify_all();
}

void LoopWorker::Wake() {
    std::lock_guard lock(state_->mutex);
    state_->woken = true;
    state_->wake.notify_all();
}

std::size_t LoopWorker::PendingTasks() const {
    std::lock_guard lock(state_->mutex);
    return state_->tasks.size();
}

}  // namespace pointrix::gui
