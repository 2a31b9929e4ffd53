// SIGTERM, SIGINT and SIGHUP (log-out, Ctrl+C) end the program through its
// ordinary teardown instead of killing it mid-way.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace pointrix::gui {

class QuitSignals {
  public:
    // onQuit runs on the UI thread once per signal received.
    explicit QuitSignals(std::function<void()> onQuit);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    bool Installed() const { return notifier_ != nullptr; }

  private:
    std::function<void()> onQuit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace pointrix::gui
