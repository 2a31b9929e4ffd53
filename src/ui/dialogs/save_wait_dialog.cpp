/*
 * Shows a notice with a progress bar for a fixed time and then hides it, keeping the window for
 * the next request. CreateNotice must succeed before Restart has any effect. The timer and the bar
 * animation are both given showMs_, so the bar's run matches the time on screen.
 */
#include "ui/dialogs/save_wait_dialog.h"

#include "localization/lan_text.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {
constexpr int kBar = 33;
}

bool SaveWaitDlg::CreateNotice(DUI::MWindow* owner) {
    if (!Create(owner, "SaveWaitDlg", DUI::kStyleDefault, DUI::kExStyleToolWindow, 500, 200)) {
        return false;
    }
    CenterWindow();
    return true;
}

void SaveWaitDlg::InitUI() {
    const DUI::Rect client = GetClientRect();
    const int w = client.Width();
    if (auto* logo = CreateControl("MPicture", 31, {10, 10, 10, 10})) {
        logo->SetImage("logo.png");
        const DUI::Size s = logo->GetImageSize();
        // The picture starts with an empty rectangle because its size is known only after loading;
        // a width of 0 falls back to a strip across the window.
        logo->SetRect(s.width > 0 ? DUI::Rect{10, 10, 10 + s.width, 10 + s.height}
                                  : DUI::Rect{10, 10, w - 10, 80});
    }
    if (auto* text = CreateControl("MText", 32, {10, 100, w - 10, 130}, GetLanText(630))) {
        text->SetTextColor(DUI::Manager::m_select_color | 0xFF000000u);
        text->SetFontWidth(20);
        text->SetAlignment(1);
    }
    if (auto* bar = dynamic_cast<DUI::MProgress2*>(
            CreateControl("MProgress2", kBar, {10, 130, w - 20, 150}))) {
        bar->SetRange(100);
    }
}

void SaveWaitDlg::OnInitDialog() {
    ShowWindow(true);
    SetTimer(kHideTimer, showMs_);
    if (auto* bar = Get<DUI::MProgress2>(kBar)) {
        bar->StartAnimation(showMs_);
    }
}

// A request during a running notice starts the bar and the time over.
void SaveWaitDlg::Restart() {
    if (!IsCreated()) {
        return;
    }
    if (auto* bar = Get<DUI::MProgress2>(kBar)) {
        bar->StartAnimation(showMs_);
    }
    SetTimer(kHideTimer, showMs_);
    ShowWindow(true);
}

void SaveWaitDlg::OnTimer(int id) {
    if (id == kHideTimer) {
        // The timer is stopped here so that it does not fire again while the window is hidden.
        KillTimer(kHideTimer);
        if (auto* bar = Get<DUI::MProgress2>(kBar)) {
            bar->StopAnimation();
        }
        ShowWindow(false);
    }
}

}  // namespace pointrix::ui
