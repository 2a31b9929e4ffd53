#pragma once

#include <QObject>

#include <functional>

namespace pointrix::test {

// Calls step every few milliseconds from a timer until it returns true or
// the time is up; it runs inside modal loops too. Its timers end with it,
// so a step never runs after the test that made it has returned.
class Poller {
  public:
    explicit Poller(std::function<bool()> step, int timeoutMs = 15000);
    bool Done() const { return done_; }

  private:
    void Poll();
    std::function<bool()> step_;
    QObject context_;
    int pollsLeft_;
    bool done_ = false;
};

}  // namespace pointrix::test
