// The main window's life: what its initialisation creates (tray icon, DPI
// pop-up, worker) and the teardown that undoes it in order. The window's
// pages build on this. Only the frame is made before the window is first
// painted; the rest of the initialisation follows right after that paint.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ui/dui/menu_wnd.h"
#include "ui/dui/window.h"
#include "ui/shell/background_worker.h"

class QObject;

namespace pointrix::ui {
class SaveWaitDlg;
class UpdateProcessDlg;
class UpdateTipDlg;
}  // namespace pointrix::ui

namespace pointrix::gui {

class TrayIcon;

class MainWindowShell : public DUI::MDialog {
  public:
    static constexpr int kWidth = 1300;
    static constexpr int kHeight = 788;
    static constexpr int kDialogTimer = 10;

    MainWindowShell();
    ~MainWindowShell() override;

    // Replaces the worker before the window's initialisation starts it.
    void SetWorker(std::unique_ptr<BackgroundWorker> worker);
    BackgroundWorker* Worker() const { return worker_.get(); }
    void SetWorkerStopTimeout(std::chrono::milliseconds timeout) { workerStopTimeout_ = timeout; }

    // Creates the window with the caption as title, 1300 x 788, centred.
    bool CreateMain();
    // Runs it until it is destroyed; visible unless startHidden.
    int Run(bool startHidden);

    // Teardown in order: worker (bounded wait), tray icon, catalog,
    // secondary windows, the window itself (which ends Run).
    void Teardown();
    // The exit paths: tray menu, outside quit.
    void Quit() { Teardown(); }
    bool TornDown() const { return tornDown_; }
    bool WorkerStoppedInTime() const { return workerStoppedInTime_; }

    // Brings the window back (second start, tray click).
    void BringToFront();

    TrayIcon* Tray() const { return tray_.get(); }
    DUI::MDialog* DpiPopup() const { return dpiPopup_.get(); }
    int DpiPopupCreations() const { return dpiPopupCreations_; }
    // The saving notice, created once and restarted on every request.
    void ShowSavingNotice();
    ui::SaveWaitDlg* SavingNotice() const { return saveWait_.get(); }

    // The software download window; WM_DOWNLOAD_PROGRESS reaches it while it exists.
    ui::UpdateProcessDlg* OpenDownloadWindow();
    ui::UpdateProcessDlg* DownloadWindow() const { return updateProcess_.get(); }
    // The firmware upgrade window; a new one replaces an existing one.
    ui::UpdateTipDlg* OpenUpgradeWindow();
    ui::UpdateTipDlg* UpgradeWindow() const { return updateTip_.get(); }

    // Called after initialisation, once the window is on screen (or hidden).
    void SetAfterShow(std::function<void()> callback) { afterShow_ = std::move(callback); }
    // Whether the initialisation after the first paint has run.
    bool Started() const { return started_; }

  protected:
    void OnInitDialog() override;
    std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam) override;
    void OnCloseRequest() override { Quit(); }

    // Steps of the initialisation the pages fill in.
    virtual void StoreDeviceType() {}
    // The dialog timer runs only while something needs it; nothing does here.
    virtual void UpdateDialogTimer() {}
    virtual void LoadCatalog() {}
    virtual void ReleaseCatalog() {}
    virtual bool DpiTipsEnabled() const { return false; }
    // The HID release number the about box shows.
    virtual unsigned AboutReleaseNumber() const { return 0; }
    virtual std::unique_ptr<DUI::MDialog> MakeDpiPopup();
    // Tray mouse message (513, 515, 517).
    virtual void OnTrayNotify(std::intptr_t mouseMessage);

  private:
    void CreateDpiPopup();
    // Tray icon, pop-up, catalog, worker: after the first paint (or at once
    // for a window that is not shown), then the after-show callback.
    void FinishStart();
    void FinishStartWhenPainted();
    std::unique_ptr<BackgroundWorker> worker_;
    std::chrono::milliseconds workerStopTimeout_{1000};
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<DUI::MDialog> dpiPopup_;
    int dpiPopupCreations_ = 0;
    std::unique_ptr<ui::SaveWaitDlg> saveWait_;
    std::unique_ptr<ui::UpdateProcessDlg> updateProcess_;
    std::unique_ptr<ui::UpdateTipDlg> updateTip_;
    DUI::MenuWnd trayMenu_;
    std::function<void()> afterShow_;
    // Owns the start's timers and paint watch: they end with the window.
    std::unique_ptr<QObject> startWatch_;
    bool started_ = false;
    bool tornDown_ = false;
    bool workerStoppedInTime_ = true;
};

}  // namespace pointrix::gui
