/*
 * Holds two progress windows: one for a download, which the user can close, and one for a firmware
 * upgrade, which ends when Finish is called. The download window changes its controls directly in
 * SetProgress. The upgrade window stores each report under a mutex and posts a message, and its
 * controls change when OnWindowMessage handles that message.
 */
#include "ui/dialogs/update_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "localization/lan_text.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {
constexpr int kStatus = 31;
constexpr int kBar = 32;
constexpr int kClose = 33;
constexpr std::uint32_t kToolLayered = DUI::kExStyleToolWindow | DUI::kExStyleLayered;
}  // namespace

bool UpdateProcessDlg::CreateWindowOver(DUI::MWindow* owner) {
    SetBkgImage("img_area_content.png", 1, 16);
    if (!Create(owner, "UpdateProcessDlg", DUI::kStyleDefault, kToolLayered, 360, 100)) {
        return false;
    }
    CenterWindow();
    return true;
}

void UpdateProcessDlg::InitUI() {
    const int w = GetClientRect().Width();
    if (auto* text = CreateControl("MText", kStatus, {10, 30, w - 20, 50})) {
        text->SetTextColor(0xFFFFFFFFu);
    }
    if (auto* bar =
            dynamic_cast<DUI::MProgress*>(CreateControl("MProgress", kBar, {10, 60, w - 20, 80}))) {
        bar->SetRange(100);
    }
    // A way out when the download fails and nothing closes the window.
    if (auto* close = CreateControl("CImageButton", kClose, {w - 30, 6, w - 8, 28})) {
        close->SetImage("sysbtn_close.png", 4);
        close->SetTooltip(GetLanText(5));
    }
}

void UpdateProcessDlg::SetProgress(int percent) {
    // Clamping keeps the bar within its range and bounds the length of the text, which fits the 64
    // byte buffer even at 100%.
    const int p = std::clamp(percent, 0, 100);
    if (auto* bar = Get<DUI::MProgress>(kBar)) {
        bar->SetProgress(p);
    }
    if (auto* text = FindControl(kStatus)) {
        char line[64];
        std::snprintf(line, sizeof line, "下载文件中: %d%%", p);
        text->SetTitle(line);
    }
}

int UpdateProcessDlg::OnMessage(int id, int event, std::intptr_t) {
    if (id == kClose && event == DUI::kEventClick) {
        Close();
        return 1;
    }
    return 0;
}

void UpdateProcessDlg::Close() {
    // Ends the dialog as cancelled first, then destroys the window; SetProgress looks its controls
    // up on each call and skips those it does not find.
    DoCancel();
    DestroyWindow();
}

bool UpdateTipDlg::CreateWindowOver(DUI::MWindow* owner) {
    SetBkgImage("img_upgrade_bkg.png");
    if (!Create(owner, "UpdateTipDlg", DUI::kStyleDefault, kToolLayered, 391, 130)) {
        return false;
    }
    CenterWindow();
    return true;
}

void UpdateTipDlg::InitUI() {
    const int w = GetClientRect().Width();
    if (auto* warn = CreateControl("MText", kStatus, {20, 10, w - 20, 60}, GetLanText(596))) {
        warn->SetTextColor(0xFFC80A0Au);
        warn->SetWordWrap(true);
    }
    // This text shares id 31 with the warning above and must be created after it: the progress
    // code finds it as the second control with that id.
    CreateControl("MText", kStatus, {20, 60, w - 20, 80}, "升级中");
    if (auto* bar = dynamic_cast<DUI::MProgress*>(
            CreateControl("MProgress", kBar, {20, 80, w - 20, 116}))) {
        bar->SetRange(100);
    }
}

// Stores the latest report and leaves the drawing to the posted message. If two reports arrive
// before the first message is handled, both messages show the newer one.
void UpdateTipDlg::Progress(int percent, const std::string& label) {
    {
        std::lock_guard lock(mutex_);
        percent_ = std::clamp(percent, 0, 100);
        label_ = label;
    }
    // Posted after the lock is released, so the handler does not have to wait for this call to let
    // go of the mutex.
    GetDispatcher()->PostWindowMessage(kMsgUpgradeProgress, 0, 0);
}

// Goes through the same dispatcher as the progress messages; DoOK runs in the handler, not in the
// caller.
void UpdateTipDlg::Finish() {
    GetDispatcher()->PostWindowMessage(kMsgUpgradeDone, 0, 0);
}

// Returns what the window shows, which can lag behind a report whose message is still waiting;
// empty when the line does not exist.
std::string UpdateTipDlg::GetProgressText() const {
    // The second text with id 31 is the progress line.
    int seen = 0;
    for (const auto& c : Controls()) {
        if (c->GetID() == kStatus && ++seen == 2) {
            return c->GetTitle();
        }
    }
    return {};
}

void UpdateTipDlg::ApplyProgress() {
    int percent = 0;
    std::string label;
    {
        // Copies both values under one lock, so a percentage is never paired with another report's
        // label, and the controls are updated without holding it.
        std::lock_guard lock(mutex_);
        percent = percent_;
        label = label_;
    }
    int seen = 0;
    for (const auto& c : Controls()) {
        // The count rises only for controls with id 31, so the warning is passed over. A label
        // "Mouse" at 40 gives "Mouse: 40%".
        if (c->GetID() == kStatus && ++seen == 2) {
            c->SetTitle(label + ": " + std::to_string(percent) + "%");
        }
    }
    if (auto* bar = Get<DUI::MProgress>(kBar)) {
        bar->SetProgress(percent);
    }
}

std::intptr_t UpdateTipDlg::OnWindowMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    if (message == kMsgUpgradeProgress) {
        ApplyProgress();
        return 1;
    }
    if (message == kMsgUpgradeDone) {
        DoOK();
        return 1;
    }
    return 0;
}

}  // namespace pointrix::ui
