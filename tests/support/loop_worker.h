// A worker thread for window tests: one cycle per pause, sleeping until woken
// when it has nothing to poll.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "device/task_codes.h"
#include "ui/shell/background_worker.h"

namespace pointrix::gui {

// A worker thread that runs one cycle per pause. The cycle gets the oldest
// task (or none) and returns true while it has something to poll; with
// nothing to poll and no task it sleeps until woken, so an idle program
// uses no CPU.
class LoopWorker final : public BackgroundWorker {
  public:
    using Cycle = std::function<bool(std::optional<int> task)>;  // the task by number
    explicit LoopWorker(Cycle cycle,
                        std::chrono::milliseconds pause = std::chrono::milliseconds(2));
    ~LoopWorker() override;

    bool Start() override;
    bool Stop(std::chrono::milliseconds timeout) override;
    bool IsRunning() const override;
    void PushTask(device::Task task) override;
    void Wake() override;
    std::size_t PendingTasks() const;

  private:
    // Shared with the thread: a thread that misses the stop deadline is
    // detached and still uses it until it ends.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable finished;
        std::deque<int> tasks;
        bool running = false;
        bool done = true;
        bool woken = false;
    };
    static void Run(std::shared_ptr<State> state, Cycle cycle, std::chrono::milliseconds pause);
    std::shared_ptr<State> state_;
    Cycle cycle_;
    std::chrono::milliseconds pause_;
    std::thread thread_;
};

}  // namespace pointrix::gui
