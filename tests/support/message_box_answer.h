#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

namespace pointrix::test {

// Answers the next `count` message boxes as a user would: 1 clicks their
// first button, 2 closes them. Keeps the titles and texts they showed. It
// polls from timers, so it also answers inside modal loops; its timers end
// with it, so a box that never comes leaves nothing behind.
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
    QPointer<QWidget> last_;
    std::vector<std::string> titles_;
    std::vector<std::string> messages_;
    QObject context_;  // last, so its timers end first
};

}  // namespace pointrix::test
