/*
 * Runs a modal prompt whose style decides which buttons exist, and reduces its outcome to 1 or 2.
 * ShowMessageBox owns the box on its stack from creation to destruction; in between, OnMessage
 * turns the first button into DoOK and the second into DoCancel.
 */
#include "ui/dialogs/message_box.h"

#include "localization/lan_text.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {
constexpr int kTitle = 31;
constexpr int kMessage = 32;
constexpr int kFirstButton = 33;
constexpr int kSecondButton = 34;

// Creates a button with the look both styles share; returns null when the control could not be
// created.
DUI::MControl* Button(DUI::MWindow& w, int id, const DUI::Rect& r, const std::string& text) {
    DUI::MControl* b = w.CreateControl("MButton", id, r, text);
    if (b != nullptr) {
        b->SetImage("img_button.png", 4);
        b->SetFontWidth(16);
    }
    return b;
}
}  // namespace

void CUIMessageBox::InitUI() {
    const DUI::Rect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    if (auto* t = CreateControl("MText", kTitle, {20, 15, w - 20, 45}, title_)) {
        t->SetAlignment(1);
        t->SetFontWidth(16);
        t->SetBold(true);
    }
    if (auto* m = CreateControl("MText", kMessage, {20, 50, w - 20, h - 50}, message_)) {
        m->SetAlignment(1);
        m->SetWordWrap(true);
        m->SetFontWidth(16);
    }
    if (style_ == kMessageBoxOk) {
        Button(*this, kFirstButton, {60, h - 50, w - 60, h - 14}, GetLanText(20));
    } else if (style_ == kMessageBoxOkCancel) {
        // The pair sits evenly around the middle with a 40 pixel gap: a client width of 430 puts
        // the buttons at 95 to 195 and 235 to 335.
        Button(*this, kFirstButton, {w / 2 - 120, h - 50, w / 2 - 20, h - 14}, GetLanText(23));
        Button(*this, kSecondButton, {w / 2 + 20, h - 50, w / 2 + 120, h - 14}, GetLanText(25));
    }
}

int CUIMessageBox::OnMessage(int id, int event, std::intptr_t) {
    if (event != DUI::kEventClick) {
        return 0;
    }
    if (id == kFirstButton) {
        DoOK();
        return 1;
    }
    if (id == kSecondButton) {
        DoCancel();
        return 1;
    }
    return 0;
}

void CUIMessageBox::OnInitDialog() {
    SetTopMost(true);
    // Focus starts on the first button. Styles without buttons have none to find, hence the check.
    if (DUI::MControl* first = FindControl(kFirstButton)) {
        first->SetFocus();
    }
}

int ShowMessageBox(const std::string& message, DUI::MWindow* owner, const std::string& title,
                   int style) {
    CUIMessageBox box(message, title, style);
    box.SetBkgImage("bk_prompt.png", 1, 30);
    if (!box.Create(owner, "MessageBox", DUI::kStyleDefault,
                    DUI::kExStyleToolWindow | DUI::kExStyleLayered, 430, 230)) {
        // A box that could not be created counts as not confirmed, so callers cannot tell this
        // from a cancel.
        return 2;
    }
    box.CenterWindow();
    const int result = box.ShowModal(true);
    box.DestroyWindow();
    // Any result other than 1 becomes 2, so callers need to test for just two values.
    return result == 1 ? 1 : 2;
}

}  // namespace pointrix::ui
