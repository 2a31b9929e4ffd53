/*
 * Keeps one small window that is shown and hidden again for successive DPI values, not built anew
 * for each. ShowTip updates the text and bar, moves the window to the corner, shows it and starts
 * the timer; the timer, the close button and a close request all end in Hide.
 */
#include "ui/dialogs/dpi_msg_dialog.h"

#include <string>
#include <utility>

#include "localization/lan_text.h"
#include "ui/dui/dui.h"
#include "ui/dui/work_area.h"

namespace pointrix::ui {

namespace {
constexpr int kClose = 30;
constexpr int kValue = 31;
constexpr int kUnit = 32;
constexpr int kBar = 33;
}  // namespace

void DPIMsgDlg::InitUI() {
    const DUI::Rect client = GetClientRect();
    const int w = client.Width();
    if (auto* close = CreateControl("CImageButton", kClose, {w - 36, 10, w - 6, 40})) {
        close->SetImage("sysbtn_close.png", 4);
        close->SetTooltip(GetLanText(5));
    }
    if (auto* value = CreateControl("MText", kValue, {10, 30, 170, 80}, "1600")) {
        value->SetFontWidth(36);
        // The OR fills the alpha byte, so the selection colour is drawn opaque.
        value->SetTextColor(DUI::Manager::m_select_color | 0xFF000000u);
    }
    if (auto* unit = CreateControl("MText", kUnit, {170, 50, w - 10, 80}, "DPI")) {
        unit->SetFontWidth(20);
        unit->SetTextColor(0xFFC8C8C8u);
    }
    if (auto* bar = dynamic_cast<DUI::MProgress*>(
            CreateControl("MProgress", kBar, {10, 80, w - 20, 100}))) {
        // The full bar stands for 16000, so 1600 DPI fills a tenth of it.
        bar->SetRange(kProgressTop);
        bar->SetProgress(dpi_);
    }
}

void DPIMsgDlg::OnInitDialog() {
    SetTopMost(true);
}

// Before the window is created the call does nothing, and ShownDpi keeps its earlier value.
void DPIMsgDlg::ShowTip(int dpi) {
    if (!IsCreated()) {
        return;
    }
    dpi_ = dpi;
    if (auto* value = FindControl(kValue)) {
        value->SetTitle(std::to_string(dpi));
    }
    if (auto* bar = Get<DUI::MProgress>(kBar)) {
        bar->SetProgress(dpi);
    }
    const DUI::Rect area = DUI::GetDesktopWorkArea();
    if (!area.IsEmpty()) {
        // The window is 300 by 130 with a 2 pixel gap to the edges: a work area ending at 1920,
        // 1040 gives 1618, 908 to 1918, 1038. An empty area leaves the window where it was.
        SetWindowRect({area.right - 302, area.bottom - 132, area.right - 2, area.bottom - 2});
    }
    ShowWindow(true);
    // The toolkit's first show can drop fonts set before it; set them again.
    for (const auto& [id, size] : {std::pair{kValue, 36}, std::pair{kUnit, 20}}) {
        if (auto* c = FindControl(id)) {
            c->SetFontWidth(size);
        }
    }
    SetTimer(kHideTimer, kShowMs);
}

// Stops the timer as well, so closing the notice early leaves no timer running for a hidden
// window.
void DPIMsgDlg::Hide() {
    KillTimer(kHideTimer);
    ShowWindow(false);
}

int DPIMsgDlg::OnMessage(int id, int event, std::intptr_t) {
    if (id == kClose && event == DUI::kEventClick) {
        Hide();
        return 1;
    }
    return 0;
}

void DPIMsgDlg::OnTimer(int id) {
    if (id == kHideTimer) {
        Hide();
    }
}

}  // namespace pointrix::ui
