/*
 * Builds a modal box with a close button, a logo, version text and a website line, and destroys it
 * when the modal run ends. Show keeps the dialog on its own stack and hands the release number to
 * the constructor, so the number is in place before InitUI formats it. A click on the close button
 * ends the run through DoOK.
 */
#include "ui/dialogs/about_dialog.h"

#include <cstdio>

#include "localization/lan_text.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {
constexpr int kClose = 30;
constexpr DUI::Argb kGrey150 = 0xFF969696u;
}  // namespace

// The number is cut up as hex text: 0x123 prints as "123" and gives v1.23. "%x" writes at least
// one digit, so the first substr has something to take; a lone digit serves as both parts, so 0
// gives v0.0.
std::string FormatReleaseVersion(const std::string& label, unsigned releaseNumber) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", releaseNumber);
    const std::string digits(hex);
    const std::string major = digits.substr(0, 1);
    const std::string minor = digits.size() >= 2 ? digits.substr(digits.size() - 2) : digits;
    return label + ": v" + major + "." + minor;
}

int AboutDlg::Show(DUI::MWindow* owner, unsigned releaseNumber) {
    AboutDlg dlg(releaseNumber);
    dlg.SetBkColor(0xFF1A1A1Au, kGrey150);
    // A window that cannot be created returns 0 without a modal run.
    if (!dlg.Create(owner, "About Window", DUI::kStyleDefault, 0, 500, 300)) {
        return 0;
    }
    dlg.CenterWindow();
    const int result = dlg.ShowModal(true);
    dlg.DestroyWindow();
    return result;
}

void AboutDlg::InitUI() {
    const DUI::Rect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    if (auto* close = CreateControl("CImageButton", kClose, {w - 40, 15, w - 21, 34})) {
        close->SetImage("sysbtn_close.png", 4);
        close->SetTooltip(GetLanText(5));
    }
    if (auto* logo = CreateControl("MPicture", 32, {w / 2 - 130, 80, w / 2 + 130, 120})) {
        logo->SetImage("logo.png");
    }
    const std::string version = FormatReleaseVersion(GetLanText(16), releaseNumber_);
    for (const auto& [id, top, bottom] : {std::tuple{34, 150, 185}, std::tuple{33, 185, 220}}) {
        if (auto* line =
                CreateControl("MText", id, {w / 2 - 100, top, w / 2 + 100, bottom}, version)) {
            line->SetTextColor(kGrey150);
            line->SetAlignment(1);
        }
    }
    if (auto* site = CreateControl("MText", 35, {10, h - 40, w - 10, h - 5}, GetLanText(2))) {
        site->SetTextColor(kGrey150);
        site->SetAlignment(1);
    }
}

int AboutDlg::OnMessage(int id, int event, std::intptr_t) {
    if (id == kClose && event == DUI::kEventClick) {
        DoOK();
        return 1;
    }
    return 0;
}

}  // namespace pointrix::ui
