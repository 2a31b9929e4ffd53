// The seam between the main window and its worker thread: the window starts
// it, appends tasks and stops it (bounded) in teardown.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace pointrix::gui {

class BackgroundWorker {
  public:
    virtual ~BackgroundWorker() = default;
    // Starts the thread unless it runs. false when it could not be started.
    virtual bool Start() = 0;
    // Asks it to end and waits at most timeout; true when it ended in time.
    virtual bool Stop(std::chrono::milliseconds timeout) = 0;
    virtual bool IsRunning() const = 0;
    // Appends a task (UI thread); wakes the worker.
    virtual void PushTask(int task) = 0;
    // Wakes an idle worker (hot-plug).
    virtual void Wake() = 0;
};

// A worker thread that runs one cycle per pause. The cycle gets the oldest
// task (or none) and returns true while it has something to poll; with
// nothing to poll and no task it sleeps until woken, so an idle program
// uses no CPU.
class LoopWorker : public BackgroundWorker {
  public:
    using Cycle = std::function<bool(std::optional<int> task)>;
    explicit LoopWorker(Cycle cycle,
                        std::chrono::milliseconds pause = std::chrono::milliseconds(2));
    ~LoopWorker() override;

    bool Start() override;
    bool Stop(std::chrono::milliseconds timeout) override;
    bool IsRunning() const override;
    void PushTask(int task) override;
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
