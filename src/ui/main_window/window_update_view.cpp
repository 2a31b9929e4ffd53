/*
 * Turns update results into changes on the main window's pages and update windows. Each update
 * call wraps its work in a lambda and hands it to Post, which puts it on the window's queue, so
 * the caller gets no result and does not wait for the controls to change. The lambdas copy their
 * arguments, since the caller's strings may be gone when they run. Pages, controls and dialogs are
 * looked up only at that time, and a missing one is skipped.
 */
#include "ui/main_window/window_update_view.h"

#include <optional>

#include "localization/lan_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/ui_task_queue.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

namespace pointrix::ui {

namespace {

constexpr int kIdFirmwareStatus = 246;
constexpr int kIdFirmwareCheckButton = 248;

// Ids are looked up within their own page.
void ShowStatus(DeviceMainDlg& w, int pageId, int labelId, int buttonId, const std::string& label,
                std::optional<bool> enabled) {
    // A missing label does not keep the button from being set, as each control is looked up for
    // itself.
    auto* page = w.Get<DUI::MTabLayout>(pageId);
    if (page == nullptr) {
        return;
    }
    if (auto* c = page->FindChild(labelId)) {
        c->SetTitle(label);
    }
    // nullopt leaves the button as it is, enabled or not.
    if (auto* c = page->FindChild(buttonId); c != nullptr && enabled.has_value()) {
        c->SetEnabled(*enabled);
    }
}

// The numbers stay literal so the language files can be checked against them.
std::string DownloadEndText(int textNumber) {
    // Any other number falls back to 597, so 598 gives text 598 while 12 gives text 597.
    switch (textNumber) {
        case 598:
            return GetLanText(598);
        case 599:
            return GetLanText(599);
        default:
            return GetLanText(597);
    }
}

}  // namespace

WindowUpdateView::WindowUpdateView(DeviceMainDlg& window)
    : window_(&window), queue_(window.ViewQueue()) {}

template <class Call>
void WindowUpdateView::Post(Call call) {
    // The queue runs nothing once the window is gone, so the pointer is safe there.
    queue_->Post([w = window_, call = std::move(call)] { call(*w); });
}

void WindowUpdateView::ShowSoftwareStatus(const std::string& label, bool checkEnabled) {
    Post([=](DeviceMainDlg& w) {
        ShowStatus(w, kIdSettingsPage, kIdSoftwareStatus, kIdSoftwareCheck, label, checkEnabled);
    });
}

void WindowUpdateView::ShowSoftwareCheckFailed(const std::string& label) {
    Post([=](DeviceMainDlg& w) {
        ShowStatus(w, kIdSettingsPage, kIdSoftwareStatus, kIdSoftwareCheck, label, std::nullopt);
    });
}

void WindowUpdateView::ShowFirmwareStatus(const std::string& label, bool checkEnabled) {
    Post([=](DeviceMainDlg& w) {
        ShowStatus(w, kIdVersionPage, kIdFirmwareStatus, kIdFirmwareCheckButton, label,
                   checkEnabled);
    });
}

void WindowUpdateView::ShowFirmwareCheckFailed(const std::string& label) {
    Post([=](DeviceMainDlg& w) {
        ShowStatus(w, kIdVersionPage, kIdFirmwareStatus, kIdFirmwareCheckButton, label,
                   std::nullopt);
    });
}

void WindowUpdateView::EndDownload(int textNumber) {
    Post([=](DeviceMainDlg& w) {
        // The message box below is shown even when no download window is open.
        if (auto* dlg = w.DownloadWindow(); dlg != nullptr && dlg->IsCreated()) {
            dlg->Close();
        }
        ShowMessageBox(DownloadEndText(textNumber), &w, GetLanText(581), kMessageBoxOk);
    });
}

void WindowUpdateView::ShowUpgradeProgress(int percent, const std::string& label) {
    Post([=](DeviceMainDlg& w) {
        // Progress that arrives with no open upgrade window is dropped.
        if (auto* dlg = w.UpgradeWindow(); dlg != nullptr && dlg->IsCreated()) {
            dlg->Progress(percent, label);
        }
    });
}

}  // namespace pointrix::ui
