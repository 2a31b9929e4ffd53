/*
 * Answers message boxes from a chain of single-shot timers, each poll arming the next until enough
 * boxes were seen or the polls run out. Each box's title and text are stored before it is
 * answered.
 */
#include "support/message_box_answer.h"

#include <QTest>
#include <QTimer>

#include "support/gui_test_app.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"

namespace pointrix::test {

namespace {
constexpr int kPollMs = 20;
// The box's parts, as it lays them out.
constexpr int kTitle = 31;
constexpr int kMessage = 32;
constexpr int kFirstButton = 33;
}  // namespace

// The time-out is turned into a number of polls, 15000 / 20 = 750 by default, shared by all the
// expected boxes.
MessageBoxAnswer::MessageBoxAnswer(int answer, int timeoutMs, int count)
    : answer_(answer), pollsLeft_(timeoutMs / kPollMs), count_(count) {
    QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
}

void MessageBoxAnswer::Poll() {
    QWidget* w = VisibleTopLevel("MessageBox");
    // An answered box may still be visible at the next poll and must not count twice. The QPointer
    // becomes null when that box is deleted, so a new one at the same address is still noticed.
    if (w != nullptr && w != last_.data()) {
        if (DUI::MWindow* box = SkinWindowOf(w)) {
            last_ = w;
            const DUI::MControl* title = box->FindControl(kTitle);
            const DUI::MControl* message = box->FindControl(kMessage);
            titles_.push_back(title != nullptr ? title->GetTitle() : "");
            messages_.push_back(message != nullptr ? message->GetTitle() : "");
            QWidget* button = DUI::detail::WidgetOf(box->FindControl(kFirstButton));
            if (answer_ == 1 && button != nullptr) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            } else {
                w->close();
            }
        }
    }
    if (SeenCount() < count_ && --pollsLeft_ > 0) {
        QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
    }
}

}  // namespace pointrix::test
