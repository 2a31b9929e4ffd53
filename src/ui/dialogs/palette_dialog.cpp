/*
 * Lets the user pick a colour by palette, number fields or preset buttons, all of which meet in
 * color_. Each input first updates color_ and then calls ShowColor to bring the other controls in
 * line, leaving out the one the change came from where it is already right. Run blocks until the
 * dialog is confirmed or closed; the caller then reads the colour with GetColor.
 */
#include "ui/dialogs/palette_dialog.h"

#include <algorithm>
#include <array>
#include <string>

#include "localization/lan_text.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {
constexpr int kClose = 31;
constexpr int kPalette = 32;
constexpr int kPreview = 33;
constexpr int kRed = 37;
constexpr int kGreen = 38;
// The three field ids must stay consecutive and in this order, because loops reach them as kRed +
// i and match them to red, green and blue.
constexpr int kBlue = 39;
constexpr int kFirstPreset = 40;
constexpr int kConfirm = 48;
constexpr std::array<DUI::ColorRef, 8> kPresets = {255,      16711680, 65280,    65535,
                                                   16711935, 16776960, 16711935, 16777215};
}  // namespace

// Returns 0 when the window cannot be created. color_ then still holds what SetColor stored, so
// the result has to be checked before GetColor is used.
int MousePaletteDlg::Run(DUI::MWindow* owner) {
    if (!Create(owner, "PaletteDlg", DUI::kStyleDefault, 0, 330, 320)) {
        return 0;
    }
    CenterWindow();
    const int result = ShowModal(true);
    DestroyWindow();
    return result;
}

void MousePaletteDlg::InitUI() {
    const DUI::Rect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    if (auto* close = CreateControl("CImageButton", kClose, {w - 50, 15, w - 20, 45})) {
        close->SetImage("sysbtn_close.png", 4);
        close->SetTooltip(GetLanText(5));
    }
    if (auto* p =
            dynamic_cast<DUI::MPalette*>(CreateControl("MPalette", kPalette, {30, 60, 200, 220}))) {
        p->SetSelectColor(color_);
    }
    if (auto* preview =
            dynamic_cast<DUI::CArea*>(CreateControl("CArea", kPreview, {210, 60, 300, 110}))) {
        preview->SetColor(13641723);
    }
    const char* labels[] = {"R:", "G:", "B:"};
    for (int i = 0; i < 3; ++i) {
        // Rows start at 120, 154 and 188. The labels take ids 34 to 36, just below the field ids
        // 37 to 39.
        const int top = 120 + i * 34;
        CreateControl("MText", 34 + i, {210, top, 240, top + 28}, labels[i]);
        if (auto* edit = dynamic_cast<DUI::MEdit*>(
                CreateControl("MEdit", kRed + i, {240, top, 300, top + 28}, "255"))) {
            edit->SetMaxLength(3);
            edit->SetAlignment(1);
        }
    }
    for (int i = 0; i < 8; ++i) {
        // Each button is 26 wide in a step of 35, so the lefts run from 30 to 275 with gaps of 9.
        const int left = 30 + i * 35;
        if (auto* b = dynamic_cast<DUI::CColorButton*>(
                CreateControl("CColorButton", kFirstPreset + i, {left, 230, left + 26, 256}))) {
            b->SetGroupName("DEFAULTCOLOR");
            b->SetColor(kPresets[i]);
        }
    }
    if (auto* ok =
            CreateControl("MButton", kConfirm, {w - 120, h - 50, w - 20, h - 20}, GetLanText(20))) {
        ok->SetImage("img_button.png", 4);
    }
}

void MousePaletteDlg::OnInitDialog() {
    // InitUI has given the palette the opening colour; reading it back fills the fields and
    // preview from what the palette really holds.
    TakePaletteColor();
}

void MousePaletteDlg::TakePaletteColor() {
    if (auto* palette = Get<DUI::MPalette>(kPalette)) {
        color_ = palette->GetSelectColor();
    }
    // The palette is the source here, so it is not set again.
    ShowColor(true, false);
}

// fields and palette say which inputs to rewrite; the preview is refreshed on every call.
void MousePaletteDlg::ShowColor(bool fields, bool palette) {
    if (fields) {
        const int parts[] = {DUI::RedOf(color_), DUI::GreenOf(color_), DUI::BlueOf(color_)};
        for (int i = 0; i < 3; ++i) {
            if (auto* edit = FindControl(kRed + i)) {
                edit->SetTitle(std::to_string(parts[i]));
            }
        }
    }
    if (palette) {
        if (auto* p = Get<DUI::MPalette>(kPalette)) {
            p->SetSelectColor(color_);
        }
    }
    if (auto* preview = Get<DUI::CArea>(kPreview)) {
        preview->SetColor(color_);
    }
}

void MousePaletteDlg::FieldCommitted(int id) {
    auto* field = Get<DUI::MEdit>(id);
    if (field == nullptr) {
        return;
    }
    const std::string text = field->GetEditText();
    const int number = DUI::LeadingNumber(text);
    const int clamped = std::clamp(number, 0, 255);
    if (clamped != number) {
        // Writes the corrected number back so the field agrees with the colour: 300 becomes 255. A
        // number already in range leaves the typed text alone.
        field->SetTitle(std::to_string(clamped));
    }
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (auto* edit = Get<DUI::MEdit>(kRed + i)) {
            // All three fields are read again, not just the committed one, so text still
            // uncommitted in another field counts too. A field that does not exist counts as 0.
            parts[i] = std::clamp(DUI::LeadingNumber(edit->GetEditText()), 0, 255);
        }
    }
    color_ = DUI::MakeColorRef(parts[0], parts[1], parts[2]);
    ShowColor(false, true);
}

int MousePaletteDlg::OnMessage(int id, int event, std::intptr_t) {
    // Palette and field events are handled before the click test below, which would otherwise drop
    // them.
    if (id == kPalette && event == DUI::kEventPaletteChanged) {
        TakePaletteColor();
        return 1;
    }
    if (id >= kRed && id <= kBlue && event == DUI::kEventEditCommitted) {
        FieldCommitted(id);
        return 1;
    }
    if (event != DUI::kEventClick) {
        return 0;
    }
    if (id >= kFirstPreset && id < kFirstPreset + 8) {
        // The button id gives the index: id 43 picks kPresets[3]. Both the fields and the palette
        // must follow, since neither was the source.
        color_ = kPresets[id - kFirstPreset];
        ShowColor(true, true);
        return 1;
    }
    if (id == kConfirm) {
        DoOK();
        return 1;
    }
    if (id == kClose) {
        OnCloseRequest();
        return 1;
    }
    return 0;
}

void MousePaletteDlg::OnCloseRequest() {
    // The colour is cleared before the dialog ends, so GetColor gives 0 afterwards, whatever had
    // been picked.
    color_ = 0;
    DoCancel();
}

}  // namespace pointrix::ui
