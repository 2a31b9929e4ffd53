/*
 * Runs the Qt event loop by hand so that a test can wait for something, and plays the user from
 * timers. WaitFor pumps events until a condition holds or the time is up. MessageBoxAnswer and
 * Poller re-arm a single-shot timer instead, so they go on working while a modal loop holds up the
 * test body. Their timers are tied to context_, so a pending one dies with its object.
 */
#include "version_page_fixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"

namespace pointrix::test {

QApplication& VersionTestApp() {
    static int argc = 1;
    // QApplication keeps referring to argc and argv, so both are static and live as long as it
    // does.
    static char name[] = "pointrix_version_page_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // timeout of 0.
        if (t.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void SpinFor(int ms) {
    WaitFor([] { return false; }, ms);
}

namespace {

constexpr int kPollMs = 20;

QWidget* VisibleTopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

DUI::MWindow* WindowOf(QWidget* top) {
    for (QWidget* child : top->findChildren<QWidget*>()) {
        if (auto* skin = dynamic_cast<DUI::detail::SkinWidget*>(child)) {
            return skin->control()->GetWindow();
        }
    }
    return nullptr;
}

}  // namespace

MessageBoxAnswer::MessageBoxAnswer(int answer, int timeoutMs, int count)
    : answer_(answer), pollsLeft_(timeoutMs / kPollMs), count_(count) {
    QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
}

void MessageBoxAnswer::Poll() {
    QWidget* w = VisibleTopLevel("MessageBox");
    // A box that is still on screen at the next poll is not answered twice.
    if (w != nullptr && w != last_.data()) {
        if (DUI::MWindow* box = WindowOf(w)) {
            last_ = w;
            auto* title = box->FindControl(31);
            auto* message = box->FindControl(32);
            titles_.push_back(title != nullptr ? title->GetTitle() : "");
            messages_.push_back(message != nullptr ? message->GetTitle() : "");
            if (answer_ == 1 && box->FindControl(33) != nullptr) {
                box->FindControl(33)->Notify(DUI::kEventClick, 0);
            } else {
                w->close();
            }
        }
    }
    // With a 300 ms timeout and 20 ms steps there are 15 polls; the fifteenth brings pollsLeft_ to
    // 0 and arms no more.
    if (SeenCount() < count_ && --pollsLeft_ > 0) {
        QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
    }
}

Poller::Poller(std::function<bool()> step, int timeoutMs)
    : step_(std::move(step)), pollsLeft_(timeoutMs / kPollMs) {
    QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
}

void Poller::Poll() {
    if (step_()) {
        done_ = true;
        return;
    }
    if (--pollsLeft_ > 0) {
        QTimer::singleShot(kPollMs, &context_, [this] { Poll(); });
    }
}

}  // namespace pointrix::test
