/*
 * Runs a real main window through its event loop and checks what start-up, posted messages and
 * teardown do to it. Each test creates the window, hands SetAfterShow a callback and enters Run,
 * which returns once the window has quit. The callback makes the checks that need a live window
 * and ends in a quit, called directly or posted as a message. Checks that depend on a posted
 * message sit in a single-shot timer, so that the event loop can deliver it first. What is checked
 * after Run is the state that teardown leaves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "support/gui_test_app.h"
#include "support/task_recording_window.h"
#include "ui/dialogs/save_wait_dialog.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/dui.h"
#include "ui/dui/manager.h"
#include "ui/dui/qt/native.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/tray_icon.h"
#include "worker/window_messages.h"

namespace pointrix::test {
namespace {

using namespace std::chrono_literals;

// Records what the window's initialisation and teardown do, and in which order.
class ProbeWindow : public gui::MainWindowShell {
  public:
    // Members are built before the constructor body runs, so tasks can already supply the worker
    // here although it is declared further down.
    ProbeWindow() { SetWorker(tasks.MakeWorker()); }
    std::vector<std::string> steps;
    TaskLog tasks;
    // Both flags start at the value the test rejects, so it also fails if ReleaseCatalog is never
    // called.
    bool workerRunningAtRelease = true;
    bool trayShownAtRelease = true;

  protected:
    void StoreDeviceType() override { steps.push_back("DeviceType=101"); }
    void LoadCatalog() override {
        // The recorded text depends on whether the pop-up exists at this moment, so the step list
        // proves the order as well as the call.
        steps.push_back(DpiPopup() != nullptr ? "catalog after pop-up" : "catalog before pop-up");
    }
    void ReleaseCatalog() override {
        steps.push_back("release catalog");
        workerRunningAtRelease = Worker()->IsRunning();
        trayShownAtRelease = Tray() != nullptr && Tray()->IsShown();
    }
    void OnDestroy() override { steps.push_back("destroy"); }
};

TEST(MainWindowShellTest, InitialisationInOrder) {
    App();
    DUI::Manager::SetDeviceName("Pointrix Test");
    ProbeWindow w;
    ASSERT_TRUE(w.CreateMain());
    const DUI::Rect r = w.GetWindowRect();
    EXPECT_EQ(r.Width(), 1300);
    EXPECT_EQ(r.Height(), 788);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of slack covers integer rounding: in a 1920 pixel wide area starting at 0, QRect's
    // centre is 959, while a window from 310 to 1610 has its middle at 960.
    EXPECT_NEAR((r.left + r.right) / 2, screen.center().x(), 1);
    EXPECT_EQ(w.GetWindowText(), "Pointrix Test");

    // Stays false if the callback never runs; without it the checks inside could be skipped
    // unnoticed.
    bool checked = false;
    w.SetAfterShow([&] {
        checked = true;
        EXPECT_TRUE(w.IsWindowVisible());
        ASSERT_NE(w.DpiPopup(), nullptr);
        EXPECT_EQ(w.DpiPopupCreations(), 1);
        EXPECT_FALSE(w.DpiPopup()->IsWindowVisible()) << "shown once, then hidden";
        EXPECT_EQ(w.DpiPopup()->GetWindowClassName(), "DPIMsgDlg");
        EXPECT_EQ(w.DpiPopup()->GetClientRect().Width(), 300);
        EXPECT_EQ(w.DpiPopup()->GetClientRect().Height(), 130);
        EXPECT_EQ(w.GetMTimer(), 0) << "the dialog timer runs only while needed";
        EXPECT_TRUE(w.Worker()->IsRunning());
        ASSERT_NE(w.Tray(), nullptr);
        EXPECT_EQ(w.Tray()->Tip(), "Pointrix Test");
        QTimer::singleShot(50, [&] { w.Quit(); });
    });
    EXPECT_EQ(w.Run(false), 0);
    EXPECT_TRUE(checked);
    const std::vector<std::string> expected = {"DeviceType=101", "catalog after pop-up",
                                               "release catalog", "destroy"};
    EXPECT_EQ(w.steps, expected);
    // The whole list is compared, so an extra, missing or swapped task fails the test.
    EXPECT_EQ(w.tasks.Tasks(), (std::vector<int>{1, 23}));
    EXPECT_FALSE(w.workerRunningAtRelease) << "the worker stops first";
    EXPECT_FALSE(w.trayShownAtRelease) << "then the tray icon goes";
    EXPECT_EQ(w.DpiPopupCreations(), 1);
}

TEST(MainWindowShellTest, OutsideQuitNeedsItsCode) {
    App();
    ProbeWindow w;
    ASSERT_TRUE(w.CreateMain());
    w.SetAfterShow([&] {
        w.PostMessage(gui::kWmExternalQuit, 0, 611);
        // The wait gives the first message time to be handled; checked at once, TornDown would be
        // false whatever the window does with 611.
        QTimer::singleShot(100, [&] {
            EXPECT_FALSE(w.TornDown()) << "any other lParam changes nothing";
            w.PostMessage(gui::kWmExternalQuit, 0, gui::kExternalQuitCode);
        });
    });
    w.Run(true);
    EXPECT_TRUE(w.TornDown());
}

TEST(MainWindowShellTest, TrayMenuCommandQuitsAndTrayClickShows) {
    App();
    ProbeWindow w;
    ASSERT_TRUE(w.CreateMain());
    w.SetAfterShow([&] {
        EXPECT_FALSE(w.IsWindowVisible()) << "started hidden";
        w.PostMessage(gui::kWmTrayNotify, 0, gui::kTrayLeftDown);
        QTimer::singleShot(100, [&] {
            EXPECT_TRUE(w.IsWindowVisible());
            // The tray menu's only item.
            w.PostMessage(gui::kWmCommand, 0, gui::kCommandQuit);
        });
    });
    // Passing true starts the window hidden, which the first check in the callback relies on; the
    // tests that pass false start it visible.
    w.Run(true);
    EXPECT_TRUE(w.TornDown());
}

TEST(MainWindowShellTest, SavingNoticeIsCreatedOnce) {
    App();
    ProbeWindow w;
    ASSERT_TRUE(w.CreateMain());
    w.SetAfterShow([&] {
        w.ShowSavingNotice();
        ui::SaveWaitDlg* first = w.SavingNotice();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsWindowVisible());
        w.ShowSavingNotice();
        EXPECT_EQ(w.SavingNotice(), first);
        w.Quit();
    });
    w.Run(false);
    // The dialog object outlives its window: the pointer is still valid after Run, and only
    // IsCreated turns false.
    ASSERT_NE(w.SavingNotice(), nullptr);
    EXPECT_FALSE(w.SavingNotice()->IsCreated()) << "destroyed in teardown";
}

TEST(MainWindowShellTest, DownloadProgressReachesTheDownloadWindow) {
    App();
    ProbeWindow w;
    ASSERT_TRUE(w.CreateMain());
    w.SetAfterShow([&] {
        w.PostMessage(gui::kWmDownloadProgress, 0, 5);  // no window yet: nothing happens
        ui::UpdateProcessDlg* download = w.OpenDownloadWindow();
        ASSERT_NE(download, nullptr);
        w.PostMessage(gui::kWmDownloadProgress, 0, 64);
        // The pointer is captured by value because the outer callback has returned, and its local
        // is gone, when the timer fires; w belongs to the test body and lives on.
        QTimer::singleShot(50, [&w, download] {
            EXPECT_EQ(download->Get<DUI::MProgress>(32)->GetProgress(), 64);
            ui::UpdateTipDlg* first = w.OpenUpgradeWindow();
            ui::UpdateTipDlg* second = w.OpenUpgradeWindow();
            // A second request while the first upgrade window is open must still give a window;
            // whether it is the same one is left open.
            EXPECT_NE(second, nullptr);
            (void)first;
            w.Quit();
        });
    });
    w.Run(false);
    EXPECT_FALSE(w.DownloadWindow()->IsCreated()) << "teardown destroys it";
}

TEST(MainWindowShellTest, AFramelessWindowIsDraggedByItsTitleStrip) {
    App();
    ProbeWindow w;
    ASSERT_TRUE(w.CreateMain());
    w.SetAfterShow([&] {
        QWidget* top = DUI::detail::HostWidget(&w);
        const QPoint before = top->pos();
        QTest::mousePress(top, Qt::LeftButton, {}, QPoint(600, 20));
        // Built by hand so that the event carries the left button as held while no button changes,
        // which is how a move during a drag looks. sendEvent delivers it before returning, so the
        // position can be checked without waiting.
        QMouseEvent move(QEvent::MouseMove, QPointF(640, 50), top->mapToGlobal(QPointF(640, 50)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(top, &move);
        QTest::mouseRelease(top, Qt::LeftButton, {}, QPoint(640, 50));
        // The pointer went from (600, 20) to (640, 50), so the window must shift by exactly (40,
        // 30); the release must add nothing to that.
        EXPECT_EQ(top->pos() - before, QPoint(40, 30));
        // Below the strip nothing moves.
        const QPoint now = top->pos();
        // At y = 400 the press lies below the strip, so the same kind of gesture must leave the
        // window where the first drag put it.
        QTest::mousePress(top, Qt::LeftButton, {}, QPoint(600, 400));
        QMouseEvent move2(QEvent::MouseMove, QPointF(650, 450), top->mapToGlobal(QPointF(650, 450)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(top, &move2);
        QTest::mouseRelease(top, Qt::LeftButton, {}, QPoint(650, 450));
        EXPECT_EQ(top->pos(), now);
        w.Quit();
    });
    w.Run(false);
}

}  // namespace
}  // namespace pointrix::test
