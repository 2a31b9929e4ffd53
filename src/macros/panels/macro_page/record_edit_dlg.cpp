#include "macros/panels/macro_page/record_edit_dlg.h"

#include "localization/lan_text.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

RecordEditDlg::~RecordEditDlg() {
    StopCapture();
}

bool RecordEditDlg::Open(DUI::MWindow* owner) {
    if (!Create(owner, "RecordEditDlg", DUI::kStyleDefault, 0, kWidth, kHeight)) {
        return false;
    }
    if (owner != nullptr) {
        const DUI::Rect o = owner->GetWindowRect();
        const int left = o.left + (o.Width() - kWidth) / 2;
        const int top = o.top + (o.Height() - kHeight) / 2;
        SetWindowRect({left, top, left + kWidth, top + kHeight});
    } else {
        CenterWindow();
    }
    const int result = ShowModal();
    StopCapture();
    return result == 1;
}

void RecordEditDlg::InitUI() {
    const int w = kWidth;
    const int h = kHeight;
    if (auto* c = CreateControl("MText", kTitle, {w / 2 - 100, 10, w / 2 + 100, 40})) {
        c->SetAlignment(1);
    }
    if (auto* c = CreateControl("CImageButton", kClose, {w - 40, 15, w - 10, 45})) {
        c->SetImage("sysbtn_close.png", 4);
        c->SetTooltip(GetLanText(5));
    }
    CreateControl("MText", kLabel, {25, 60, 125, 90}, "按键");
    if (auto* e =
            dynamic_cast<DUI::MEdit*>(CreateControl("MEdit", kKeyField, {125, 60, 325, 90}))) {
        e->SetImage("img_edit.png");
        e->SetMaxLength(10);
        e->SetTypingAllowed(false);
        e->SetAlignment(1);
    }
    if (auto* c = CreateControl("MButton", kConfirm,
                                {(w - 120) / 2 + 40, h - 50, (w - 120) / 2 + 160, h - 20})) {
        c->SetImage("img_button.png", 4);
        c->SetTitle(GetLanText(22));
    }
}

void RecordEditDlg::OnInitDialog() {
    // The field is focused as the dialog opens, so its capture starts with it.
    if (auto* e = FindControl(kKeyField)) {
        e->SetFocus();
    }
    StartCapture();
}

void RecordEditDlg::StartCapture() {
    keys_.Start([this](const macros::KeyEvent& key) {
        if (key.source != macros::KeySource::kKeyboard || key.name.empty()) {
            return;
        }
        virtualKey_ = key.virtualKey;
        keyName_ = key.name;
        if (auto* e = Get<DUI::MEdit>(kKeyField)) {
            e->SetEditText(key.name);
        }
    });
}

void RecordEditDlg::StopCapture() {
    keys_.Stop();
}

int RecordEditDlg::OnMessage(int id, int event, std::intptr_t) {
    if (id == kKeyField) {
        if (event == DUI::kEventFocusGained) {
            StartCapture();
            return 1;
        }
        if (event == DUI::kEventEditFinished) {
            StopCapture();
            return 1;
        }
        return 0;
    }
    if (event != DUI::kEventClick) {
        return 0;
    }
    if (id == kConfirm) {
        StopCapture();
        DoOK();
        return 1;
    }
    if (id == kClose) {
        StopCapture();
        DoCancel();
        return 1;
    }
    return 0;
}

}  // namespace pointrix::ui
