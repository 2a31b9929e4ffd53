/*
 * Runs the main window from creation to teardown. CreateMain makes the frame, OnInitDialog
 * schedules the rest, and FinishStart then makes the tray icon and DPI pop-up, loads the catalog
 * and starts the worker with its first tasks. Tray clicks, menu choices and outside commands
 * arrive in OnWindowMessage, where a quit leads to Teardown. The flags started_ and tornDown_ let
 * the work of FinishStart and Teardown run at most once each, and a window torn down early skips
 * the start. SetWorker must come before FinishStart, which queues the first tasks and starts the
 * thread.
 */
#include "ui/shell/main_window_shell.h"
#include "device/task_codes.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

#include "localization/lan_text.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/save_wait_dialog.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/manager.h"
#include "ui/dui/qt/native.h"
#include "ui/shell/tray_icon.h"
#include "worker/window_messages.h"

namespace pointrix::gui {

namespace {

// Without a paint in this time (a window the server never exposes) the
// start goes on anyway.
constexpr int kFirstPaintWaitMs = 1000;

// Calls `painted` once, on the first paint of the watched widget.
class FirstPaintWatch : public QObject {
  public:
    explicit FirstPaintWatch(std::function<void()> painted) : painted_(std::move(painted)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Emptying painted_ keeps a second paint event from calling it again; with the watch as
        // context, the call is also dropped if the watch is destroyed first.
        if (event->type() == QEvent::Paint && painted_) {
            watched->removeEventFilter(this);
            // After the paint has reached the screen.
            QTimer::singleShot(0, this, std::exchange(painted_, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> painted_;
};

}  // namespace

MainWindowShell::MainWindowShell() = default;

MainWindowShell::~MainWindowShell() {
    if (tray_ != nullptr) {
        tray_->Remove();
    }
    // Reached with a running worker when Teardown was not called or its bounded wait ran out.
    if (worker_ != nullptr && worker_->IsRunning()) {
        worker_->Stop(workerStopTimeout_);
    }
}

void MainWindowShell::SetWorker(std::unique_ptr<BackgroundWorker> worker) {
    worker_ = std::move(worker);
}

bool MainWindowShell::CreateMain() {
    if (!Create(nullptr, "DeviceMainDlg", DUI::kStyleDefault, 0, kWidth, kHeight)) {
        return false;
    }
    const std::string caption = DUI::Manager::GetDeviceName();
    SetWindowText(caption.empty() ? std::string("Pointrix") : caption);
    CenterWindow();
    return true;
}

int MainWindowShell::Run(bool startHidden) {
    return ShowModal(!startHidden);
}

std::unique_ptr<DUI::MDialog> MainWindowShell::MakeDpiPopup() {
    return std::make_unique<DUI::MDialog>();
}

void MainWindowShell::CreateDpiPopup() {
    if (dpiPopup_ != nullptr) {
        return;
    }
    dpiPopup_ = MakeDpiPopup();
    // A failed pop-up is reset to null, so a later call would try again and the counter counts
    // only real creations.
    if (dpiPopup_ == nullptr || !dpiPopup_->Create(this, "DPIMsgDlg", DUI::kStyleDefault,
                                                   DUI::kExStyleToolWindow, 300, 130)) {
        dpiPopup_.reset();
        return;
    }
    ++dpiPopupCreations_;
    // It must exist before its first use; made without flashing on screen.
    dpiPopup_->Realize();
    dpiPopup_->ShowWindow(false);
}

void MainWindowShell::OnInitDialog() {
    // Runs from the loop: by then a window that is shown at all has been shown.
    startWatch_ = std::make_unique<FirstPaintWatch>([this] { FinishStart(); });
    // startWatch_ is the context of the start's timers, so destroying it cancels pending calls
    // that hold this window's pointer.
    QTimer::singleShot(0, startWatch_.get(), [this] { FinishStartWhenPainted(); });
}

void MainWindowShell::FinishStartWhenPainted() {
    QWidget* top = DUI::detail::HostWidget(this);
    // A hidden window gets no paint to wait for, so it starts at once.
    if (top == nullptr || !top->isVisible()) {
        FinishStart();
        return;
    }
    top->installEventFilter(startWatch_.get());
    // Asks for a fresh paint, in case the first one came before the filter was installed.
    top->update();
    // Whichever comes first starts the window: after a paint at 40 ms, this call at 1000 ms finds
    // started_ set and does nothing.
    QTimer::singleShot(kFirstPaintWaitMs, startWatch_.get(), [this] { FinishStart(); });
}

void MainWindowShell::FinishStart() {
    if (started_ || tornDown_) {
        return;
    }
    started_ = true;
    if (QWidget* top = DUI::detail::HostWidget(this)) {
        top->removeEventFilter(startWatch_.get());
    }
    // Rendered at every size the desktop asks for: after the first paint too.
    SetWindowIcon("pointrix.svg");
    // The single-instance mark is the listening socket, made before the window.
    const std::string caption = DUI::Manager::GetDeviceName();
    tray_ = std::make_unique<TrayIcon>(GetDispatcher(), "tray.svg", TrayTip(caption));
    tray_->Show();
    CreateDpiPopup();
    // Device type and catalog come before the worker starts, and both tasks are queued before its
    // thread runs, the refresh ahead of the software check.
    StoreDeviceType();
    LoadCatalog();
    if (worker_ != nullptr) {
        worker_->PushTask(device::Task::kStartupRefresh);
        worker_->PushTask(device::Task::kSoftwareCheck);
        worker_->Start();
    }
    UpdateDialogTimer();
    if (afterShow_) {
        afterShow_();
    }
}

void MainWindowShell::Teardown() {
    if (tornDown_) {
        return;
    }
    // Set before anything else, so a close request or quit that arrives during the steps below
    // returns at once.
    tornDown_ = true;
    // The worker is stopped first, while the windows and the catalog are still there;
    // workerStoppedInTime_ keeps its initial true if it was not running.
    if (worker_ != nullptr && worker_->IsRunning()) {
        workerStoppedInTime_ = worker_->Stop(workerStopTimeout_);
    }
    if (tray_ != nullptr) {
        tray_->Remove();
    }
    ReleaseCatalog();
    if (dpiPopup_ != nullptr && DpiTipsEnabled()) {
        dpiPopup_->DestroyWindow();
    }
    if (saveWait_ != nullptr) {
        saveWait_->DestroyWindow();
    }
    if (updateProcess_ != nullptr) {
        updateProcess_->DestroyWindow();
    } else if (updateTip_ != nullptr) {
        updateTip_->DestroyWindow();
    }
    SetMTimer(0);
    DestroyWindow();
}

void MainWindowShell::BringToFront() {
    if (!tornDown_) {
        Activate();
    }
}

void MainWindowShell::ShowSavingNotice() {
    if (saveWait_ == nullptr) {
        saveWait_ = std::make_unique<ui::SaveWaitDlg>();
        // Dropped on failure, so the next request tries to create it again.
        if (!saveWait_->CreateNotice(this)) {
            saveWait_.reset();
            return;
        }
    }
    saveWait_->Restart();
}

ui::UpdateProcessDlg* MainWindowShell::OpenDownloadWindow() {
    // An open window is reused; one that was closed is replaced. The result is null when creation
    // fails.
    if (updateProcess_ != nullptr && updateProcess_->IsCreated()) {
        return updateProcess_.get();
    }
    updateProcess_ = std::make_unique<ui::UpdateProcessDlg>();
    if (!updateProcess_->CreateWindowOver(this)) {
        updateProcess_.reset();
    }
    return updateProcess_.get();
}

ui::UpdateTipDlg* MainWindowShell::OpenUpgradeWindow() {
    if (updateTip_ != nullptr) {
        updateTip_->DestroyWindow();
    }
    updateTip_ = std::make_unique<ui::UpdateTipDlg>();
    if (!updateTip_->CreateWindowOver(this)) {
        updateTip_.reset();
    }
    return updateTip_.get();
}

void MainWindowShell::OnTrayNotify(std::intptr_t mouseMessage) {
    if (mouseMessage == kTrayLeftDown || mouseMessage == kTrayLeftDouble) {
        BringToFront();
    } else if (mouseMessage == kTrayRightUp) {
        // The chosen item comes back as kWmCommand and is handled in OnWindowMessage.
        if (trayMenu_.Create(this, DUI::GetCursorPos(), kWmCommand, 120)) {
            trayMenu_.AddMenu(GetLanText(12), kCommandQuit);
            trayMenu_.Popup();
        }
    }
}

std::intptr_t MainWindowShell::OnWindowMessage(unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    switch (message) {
        case kWmTrayNotify:
            OnTrayNotify(lParam);
            return 1;
        case kWmExternalQuit:
            if (lParam == kExternalQuitCode) {
                Quit();
                return 1;
            }
            return 0;
        case kWmDownloadProgress:
            if (updateProcess_ != nullptr && updateProcess_->IsCreated()) {
                updateProcess_->SetProgress(static_cast<int>(lParam));
            }
            return 1;
        case kWmCommand: {
            // Menus hand their item in lParam, outside commands in wParam.
            const std::intptr_t id = wParam != 0 ? static_cast<std::intptr_t>(wParam) : lParam;
            // With wParam 0 and lParam kCommandQuit, as from a menu, id is kCommandQuit; a nonzero
            // wParam wins over lParam.
            if (id == kCommandQuit) {
                Quit();
                return 1;
            }
            if (id == kCommandAbout) {
                ui::AboutDlg::Show(this, AboutReleaseNumber());
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace pointrix::gui
