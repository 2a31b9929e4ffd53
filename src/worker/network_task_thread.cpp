/*
 * Runs update tasks one at a time on a detached thread. The public calls append a job under the
 * mutex and signal wake; Shared::Run takes jobs from the front, runs each with the mutex released
 * and then signals idle, on which WaitIdle and the destructor wait. The queue, the flags and the
 * wrapped tasks sit in one block owned jointly by this object and the thread.
 */
#include "worker/network_task_thread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace pointrix::update {

struct NetworkTaskThread::Shared {
    std::shared_ptr<device::UpdateTasks> tasks;
    std::shared_ptr<UpdateCenter> center;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void(device::UpdateTasks&)>> jobs;
    bool running = false;  // a job is under way
    bool stopping = false;
    bool finished = false;

    void Run() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) {
                break;
            }
            auto job = std::move(jobs.front());
            jobs.pop_front();
            // Set before the mutex is released: the queue may be empty while this job runs, and
            // WaitIdle would otherwise report idle too early.
            running = true;
            // Unlocked during the job so that callers can queue more work and the destructor can
            // set stopping while a transfer is slow.
            lock.unlock();
            job(*tasks);
            lock.lock();
            running = false;
            idle.notify_all();
        }
        jobs.clear();
        finished = true;
        idle.notify_all();
    }
};

NetworkTaskThread::NetworkTaskThread(std::shared_ptr<device::UpdateTasks> tasks,
                                     std::shared_ptr<UpdateCenter> center)
    : shared_(std::make_shared<Shared>()) {
    shared_->tasks = std::move(tasks);
    shared_->center = std::move(center);
    // The thread keeps the shared part alive, so it may outlive this object.
    std::thread([shared = shared_] { shared->Run(); }).detach();
}

NetworkTaskThread::~NetworkTaskThread() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->jobs.clear();
    // Stopping is already set here, so a job whose transfer is cut short returns to a loop that
    // ends.
    if (shared_->center != nullptr) {
        shared_->center->StopAll();
    }
    shared_->wake.notify_all();
    shared_->idle.wait_for(lock, kStopTimeout, [this] { return shared_->finished; });
}

void NetworkTaskThread::CheckSoftware() {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.emplace_back([](device::UpdateTasks& t) { t.CheckSoftware(); });
    shared_->wake.notify_all();
}

void NetworkTaskThread::CheckFirmware(const std::string& firmwareUrl,
                                      const std::string& localVersion) {
    std::lock_guard lock(shared_->mutex);
    // Both strings are copied into the job, because the caller's references may be gone when the
    // thread runs it.
    shared_->jobs.emplace_back([firmwareUrl, localVersion](device::UpdateTasks& t) {
        t.CheckFirmware(firmwareUrl, localVersion);
    });
    shared_->wake.notify_all();
}

void NetworkTaskThread::DownloadInstaller() {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.emplace_back([](device::UpdateTasks& t) { t.DownloadInstaller(); });
    shared_->wake.notify_all();
}

bool NetworkTaskThread::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    return shared_->idle.wait_for(lock, limit, [this] {
        return shared_->finished || (shared_->jobs.empty() && !shared_->running);
    });
}

}  // namespace pointrix::update
