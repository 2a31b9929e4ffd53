// What every window test needs from the toolkit: one application object
// for the whole test program, and ways to let its event loop run.
#pragma once

#include <QApplication>
#include <QWidget>

#include <functional>

namespace DUI {
class MWindow;
}

namespace pointrix::test {

// The program's one application object, made on first use and named after
// the test program.
QApplication& App();

// Runs the event loop until done() holds or timeoutMs passes; false when
// the time ran out.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Runs the event loop for ms milliseconds.
void Spin(int ms);

// The visible top-level widget of that object name (a message box, the
// palette...), or null.
QWidget* VisibleTopLevel(const char* objectName);

// The widget layer's window behind a top-level widget, or null.
DUI::MWindow* SkinWindowOf(QWidget* top);

}  // namespace pointrix::test
