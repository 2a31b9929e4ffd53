#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "device/device_operations.h"

#include "device/task_codes.h"
#include "device_list_model.h"
#include "worker_deps.h"

namespace pointrix::device {

// The device worker thread and its task queue. One cycle runs the oldest
// task, or else polls the mouse for a notification, then pauses 2 ms. With
// no interface open and no task queued it sleeps on the queue instead, so
// an idle program uses no CPU; a push or a hot-plug wake ends that sleep,
// and also a poll's wait for a notification and the pause after it.
class DeviceWorker {
  public:
    explicit DeviceWorker(WorkerDeps deps);
    // Stops it (bounded) when it still runs.
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    // Starts the thread unless it runs; false when it could not be started.
    bool Start();
    // Clears the running flag, wakes the queue and waits for the thread's
    // completion at most `limit`. A thread that has not finished by then
    // is detached and ends on its own; true when it finished in time.
    bool Stop(std::chrono::milliseconds limit = std::chrono::milliseconds(1000));
    bool IsRunning() const;
    // The thread has ended (also one that was left running by Stop).
    bool Finished() const;
    bool WaitFinished(std::chrono::milliseconds limit) const;

    // Any thread. No merging: each push runs once.
    void PushTask(device::Task task);
    // Unless the same task already waits; true when queued.
    bool PushTaskUnlessWaiting(device::Task task);
    // An arrival: task 2 unless one is already waiting (it will see this
    // device too). True when queued.
    bool PushArrival();
    // Ends an idle wait (hot-plug events).
    void Wake();
    std::size_t PendingTasks() const;
    // How many tasks ran to their end since construction.
    std::uint64_t TasksFinished() const;
    // How many tasks were pushed since construction. Tasks run in order, so
    // every task pushed so far has run once TasksFinished() reaches it.
    std::uint64_t TasksQueued() const;
    // Whether a task numbered after `after` up to `upTo` (1 is the first
    // pushed) sent a write the mouse did not confirm. Only recent tasks are
    // remembered, enough for a caller waiting on its own few.
    bool WriteFailedAmong(std::uint64_t after, std::uint64_t upTo) const;
    // The buttons a button map sent by those tasks left out (the latest that
    // left any), their macros being longer than the mouse takes; none when
    // every button went out.
    std::vector<OversizedMacroButton> LeftOutAmong(std::uint64_t after, std::uint64_t upTo) const;

    bool ReceiverPresent() const;
    DeviceListModel& DeviceList();
    void ForgetSettingsRead();
    void SetPendingMacroButton(int buttonCode);

  private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace pointrix::device
