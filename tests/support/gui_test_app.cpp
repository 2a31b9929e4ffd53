/*
 * Provides the single QApplication and the event-loop helpers that window tests use. Waiting is
 * done by processing events in short slices, so timers and repaints go on while a test waits for a
 * condition.
 */
#include "support/gui_test_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>

#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"

namespace pointrix::test {

QApplication& App() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return *existing;
    }
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool SpinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // processing any event.
    while (!done()) {
        if (t.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Spin(int ms) {
    SpinUntil([] { return false; }, ms);
}

QWidget* VisibleTopLevel(const char* objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

DUI::MWindow* SkinWindowOf(QWidget* top) {
    // The search covers children at every depth but not the top widget itself.
    for (QWidget* child : top->findChildren<QWidget*>()) {
        if (auto* skin = dynamic_cast<DUI::detail::SkinWidget*>(child)) {
            return skin->control()->GetWindow();
        }
    }
    return nullptr;
}

}  // namespace pointrix::test
