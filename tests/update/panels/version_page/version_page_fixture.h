// Helpers of the version page tests: the Qt application, waiting while the
// event loop runs, and answering the modal message boxes the page opens.
#pragma once

#include <QApplication>

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace pointrix::test {

QApplication& VersionTestApp();
// Runs the event loop until done() or the time is up; false when it was.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000);
void SpinFor(int ms);

// Answers the next `count` message boxes: 1 their first button, 2 closes
// them. Keeps the texts they showed. It polls from timers, so it also
// answers inside the modal loops of other windows.
class MessageBoxAnswer {
  public:
    explicit MessageBoxAnswer(int answer, int timeoutMs = 15000, int count = 1);
    bool Seen() const { return !titles_.empty(); }
    int SeenCount() const { return static_cast<int>(titles_.size()); }
    std::string Title(std::size_t i = 0) const { return i < titles_.size() ? titles_[i] : ""; }
    std::string Message(std::size_t i = 0) const {
        return i < messages_.size() ? messages_[i] : "";
    }

  private:
    void Poll();
    int answer_;
    int pollsLeft_;
    int count_;
    QObject context_;  // its timers end with it
    QPointer<QWidget> last_;
    std::vector<std::string> titles_;
    std::vector<std::string> messages_;
};

// Calls step every few milliseconds from a timer until it returns true or
// the time is up; it runs inside modal loops too.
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
