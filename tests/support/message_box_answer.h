#pragma once

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <string>

namespace pointrix::test {

// Answers the next message box by pressing it as a user would: 1 its first
// button, 2 closes it. Its timers end with it, so a box that never comes
// leaves nothing behind.
class MessageBoxAnswer {
  public:
    explicit MessageBoxAnswer(int answer) : answer_(answer) {
        QTimer::singleShot(20, &context_, [this] { Poll(); });
    }
    bool Seen() const { return seen_; }
    const std::string& Title() const { return title_; }

  private:
    void Poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "MessageBox" && w->isVisible()) {
                seen_ = true;
                title_ = w->windowTitle().toStdString();
                if (answer_ == 2) {
                    w->close();
                } else {
                    // The first button: centred (one button) or left of the middle (two).
                    for (int x : {w->width() / 2 - 70, w->width() / 2}) {
                        if (QWidget* b = w->childAt(x, w->height() - 32)) {
                            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                            break;
                        }
                    }
                }
                return;
            }
        }
        if (++polls_ < 150) {
            QTimer::singleShot(20, &context_, [this] { Poll(); });
        }
    }

    int answer_;
    bool seen_ = false;
    std::string title_;
    int polls_ = 0;
    QObject context_;
};

}  // namespace pointrix::test
