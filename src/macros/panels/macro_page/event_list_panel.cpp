// The event list, its menus, the event editor, the pause and repeat
// settings, and recording.
#include <string>

#include "localization/lan_text.h"
#include "macros/event_text.h"
#include "macros/macro_library.h"
#include "macros/panels/macro_page/macro_editor_page.h"
#include "macros/panels/macro_page/macro_page_ids.h"
#include "macros/panels/macro_page/record_edit_dlg.h"
#include "store/config_keys.h"
#include "ui/dialogs/message_box.h"
#include "ui/main_window/main_window_ids.h"
#include "worker/window_messages.h"

namespace pointrix::ui {

using namespace macro_page;

// ---------------------------------------------------------------- settings

int MacroEditorPage::SelectedRadio(int first, int last) const {
    for (int id = first; id <= last; ++id) {
        if (auto* r = Get<DUI::CRadioButton>(id); r != nullptr && r->GetCheck()) {
            return id;
        }
    }
    return 0;
}

void MacroEditorPage::RadioChosen(int id) {
    auto* pause = Get<DUI::MEdit>(kPauseField);
    auto* times = Get<DUI::MEdit>(kRepeatField);
    if (id == kFixedDelayRadio && pause != nullptr) {
        pause->SetEditText("10");
        pause->SetEnabled(true);
    } else if ((id == kNoDelayRadio || id == kRecordedDelayRadio) && pause != nullptr) {
        pause->SetEnabled(false);
    } else if (id == kRepeatRadio && times != nullptr) {
        times->SetEditText("1");
        times->SetEnabled(true);
    } else if ((id == kLoopARadio || id == kLoopBRadio) && times != nullptr) {
        times->SetEnabled(false);
    }
    SaveSettings();
}

void MacroEditorPage::PauseFieldLeft() {
    auto* pause = Get<DUI::MEdit>(kPauseField);
    if (pause == nullptr) {
        return;
    }
    bool changed = false;
    const int value = macros::LimitPause(pause->GetEditText(), &changed);
    if (changed) {
        pause->SetEditText(std::to_string(value));
    }
    SaveSettings();
}

void MacroEditorPage::RepeatFieldLeft() {
    auto* times = Get<DUI::MEdit>(kRepeatField);
    if (times == nullptr) {
        return;
    }
    bool changed = false;
    const int value = macros::LimitPlayTimes(times->GetEditText(), DeviceCode(), &changed);
    if (changed) {
        times->SetEditText(std::to_string(value));
    }
    SaveSettings();
}

void MacroEditorPage::SaveSettings() {
    const int id = SelectedMacro();
    if (id <= 0) {
        return;
    }
    macros::MacroSettingsForm form;
    const int delay = SelectedRadio(kNoDelayRadio, kFixedDelayRadio);
    form.delayType = delay == kFixedDelayRadio      ? macros::kFixedDelay
                     : delay == kRecordedDelayRadio ? macros::kRecordedDelay
                                                    : macros::kNoDelay;
    const int play = SelectedRadio(kLoopARadio, kRepeatRadio);
    form.playType = play == kLoopARadio   ? macros::kLoopModeA
                    : play == kLoopBRadio ? macros::kLoopModeB
                                          : macros::kRepeatCount;
    auto* pause = Get<DUI::MEdit>(kPauseField);
    auto* times = Get<DUI::MEdit>(kRepeatField);
    form.pauseField = pause != nullptr ? pause->GetEditText() : "10";
    form.timesField = times != nullptr ? times->GetEditText() : "1";
    if (!macros::SaveSettings(window_->Database(), id, form, DeviceCode())) {
        ShowMessageBox(GetLanText(620), &window_->Window(), GetLanText(355), kMessageBoxOk);
        return;
    }
    // An emptied field shows what was stored for it.
    if (pause != nullptr && form.delayType == macros::kFixedDelay) {
        pause->SetEditText(form.pauseField);
    }
    if (times != nullptr && form.playType == macros::kRepeatCount) {
        times->SetEditText(form.timesField);
    }
}

// ---------------------------------------------------------------- rows

void MacroEditorPage::ShowRows() {
    auto* rows = RecordCtrl();
    if (rows == nullptr) {
        return;
    }
    std::vector<DUI::CRecordList::Record> shown;
    shown.reserve(list_.rows().size());
    for (const macros::RecordRow& r : list_.rows()) {
        shown.push_back({r.desc, r.type, r.value, static_cast<std::uint32_t>(r.timestamp)});
    }
    rows->SetRecords(std::move(shown), list_.selected());
}

void MacroEditorPage::SaveEvents() {
    const int id = SelectedMacro();
    if (id <= 0) {
        return;
    }
    if (!macros::SaveEvents(window_->Database(), id, list_)) {
        ShowMessageBox(GetLanText(620), &window_->Window(), GetLanText(355), kMessageBoxOk);
        return;
    }
    // Said once as the macro grows past what the mouse takes, not at every row.
    const int entries = macros::DeviceEntryCount(list_.rows());
    const bool tooLong = entries > macros::kMaxDeviceEntries;
    if (tooLong && tooLongMacro_ != id) {
        ShowMessageBox(macros::TooLongForTheMouseText(id, entries), &window_->Window(),
                       GetLanText(355), kMessageBoxOk);
    }
    tooLongMacro_ = tooLong ? id : 0;
}

void MacroEditorPage::HideEditor() {
    editorShown_ = false;
    for (int id :
         {kEditorBack, kEditorCaption, kEventKind, kValueCaption, kEventValue, kButtonChooser}) {
        if (DUI::MControl* c = C(id)) {
            c->SetVisible(false);
        }
    }
}

void MacroEditorPage::RowClicked(int row) {
    list_.Select(row);
    if (auto* rows = RecordCtrl()) {
        rows->SetSelectEvent(list_.selected());
    }
    const macros::RecordRow* r = list_.Row(row);
    if (r == nullptr) {
        return;
    }
    editorShown_ = true;
    for (int id : {kEditorBack, kEditorCaption, kEventKind, kValueCaption, kEventValue}) {
        if (DUI::MControl* c = C(id)) {
            c->SetVisible(true);
        }
    }
    auto* chooser = Get<DUI::MComboBox>(kButtonChooser);
    auto* kind = Get<DUI::MComboBox>(kEventKind);
    auto* value = Get<DUI::MEdit>(kEventValue);
    if (chooser == nullptr || kind == nullptr || value == nullptr) {
        return;
    }
    chooser->SetVisible(false);
    value->SetTypingAllowed(true);
    value->SetTipInfo({});
    value->SetEditText({});
    kind->DelAllItems();
    switch (r->type) {
        case macros::kDelay:
            kind->AddItem(GetLanText(395), kKindPause);
            value->SetDigitsOnly(true);
            value->SetMaxLength(5);
            value->SetEditText(std::to_string(r->value));
            break;
        case macros::kKeyDown:
        case macros::kKeyUp:
            kind->AddItem(GetLanText(394), kKindKey);
            value->SetDigitsOnly(false);
            value->SetMaxLength(10);
            value->SetEditText(macros::NameOfRow(r->desc));
            value->SetTypingAllowed(false);
            value->SetTipInfo(GetLanText(385));
            break;
        case macros::kButtonDown:
        case macros::kButtonUp:
            kind->AddItem(GetLanText(393), kKindButton);
            value->SetVisible(false);
            chooser->SetVisible(true);
            break;
        default:
            break;
    }
    kind->SetCurSel(0);
}

void MacroEditorPage::KindChosen() {
    auto* chooser = Get<DUI::MComboBox>(kButtonChooser);
    auto* kind = Get<DUI::MComboBox>(kEventKind);
    auto* value = Get<DUI::MEdit>(kEventValue);
    if (chooser == nullptr || kind == nullptr || value == nullptr) {
        return;
    }
    chooser->SetVisible(false);
    value->SetVisible(true);
    value->SetTypingAllowed(true);
    value->SetTipInfo({});
    value->SetEditText({});
    switch (kind->GetCurData()) {
        case kKindPause:
            value->SetMaxLength(5);
            value->SetDigitsOnly(true);
            value->SetEditText("10");
            break;
        case kKindKey:
            value->SetMaxLength(10);
            value->SetDigitsOnly(false);
            value->SetTypingAllowed(false);
            value->SetTipInfo(GetLanText(385));
            break;
        case kKindButton:
            value->SetVisible(false);
            chooser->SetVisible(true);
            break;
        default:
            break;
    }
}

void MacroEditorPage::ValueFocused() {
    auto* kind = Get<DUI::MComboBox>(kEventKind);
    if (kind == nullptr || kind->GetCurData() != kKindKey) {
        return;
    }
    capture_.ClearCaptured();
    capture_.Start(macros::kCaptureEventKey);
    keys_->Start([this](const macros::KeyEvent& key) {
        if (capture_.Route(key) != macros::CaptureRoute::kCaptured) {
            return;
        }
        if (auto* value = Get<DUI::MEdit>(kEventValue)) {
            value->SetEditText(capture_.capturedName());
        }
    });
}

void MacroEditorPage::ValueLeft() {
    auto* kind = Get<DUI::MComboBox>(kEventKind);
    auto* value = Get<DUI::MEdit>(kEventValue);
    if (kind == nullptr || value == nullptr) {
        return;
    }
    if (kind->GetCurData() == kKindKey) {
        if (capture_.target() == macros::kCaptureEventKey) {
            keys_->Stop();
            capture_.Stop();
        }
        if (!capture_.capturedName().empty() && list_.selected() >= 0 &&
            macros::RewriteSelectedKey(list_, capture_.capturedKey(), capture_.capturedName())) {
            ShowRows();
            SaveEvents();
        }
        return;
    }
    if (kind->GetCurData() == kKindPause) {
        bool changed = false;
        const int ms = macros::LimitPause(value->GetEditText(), &changed);
        if (changed) {
            value->SetEditText(std::to_string(ms));
        }
        if (macros::RewriteSelectedPause(list_, ms)) {
            ShowRows();
            SaveEvents();
        }
    }
}

void MacroEditorPage::ButtonChosen() {
    auto* chooser = Get<DUI::MComboBox>(kButtonChooser);
    if (chooser != nullptr &&
        macros::RewriteSelectedButton(list_, static_cast<int>(chooser->GetCurData()))) {
        ShowRows();
        SaveEvents();
    }
}

// ---------------------------------------------------------------- menus

void MacroEditorPage::OpenInsertMenu() {
    if (SelectedMacro() <= 0) {
        return;
    }
    if (!macros::CanInsert(list_)) {
        ShowMessageBox(GetLanText(386), &window_->Window(), GetLanText(368), kMessageBoxOk);
        return;
    }
    DUI::Point at{};
    if (DUI::MControl* b = C(kInsertEvent)) {
        const DUI::Rect w = window_->Window().GetWindowRect();
        at.x = w.left + pageRect_.left + b->GetRect().left;
        at.y = w.top + pageRect_.top + b->GetRect().top - 140;
    }
    auto menu = std::make_unique<DUI::MenuWnd>();
    if (!menu->Create(&window_->Window(), at, gui::kWmInsertEventMenu, 170)) {
        return;
    }
    menu->AddMenu(GetLanText(415), macros::kInsertLeftClick);
    menu->AddMenu(GetLanText(416), macros::kInsertMiddleClick);
    menu->AddMenu(GetLanText(417), macros::kInsertRightClick);
    menu->AddMenu(GetLanText(397), macros::kInsertKey);
    menu->AddMenu(GetLanText(398), macros::kInsertPause);
    menu_ = std::move(menu);
    menu_->Popup();
}

void MacroEditorPage::InsertMenu(int item) {
    if (SelectedMacro() <= 0) {
        return;
    }
    const std::uint64_t ticks = clock_->NowMs();
    int virtualKey = 0;
    std::string keyName;
    if (item == macros::kInsertKey) {
        RecordEditDlg dialog(*keys_);
        if (!dialog.Open(&window_->Window())) {
            return;
        }
        virtualKey = dialog.VirtualKey();
        keyName = dialog.KeyName();
    }
    if (macros::InsertFromMenu(list_, item, ticks, virtualKey, keyName) ==
        macros::InsertOutcome::kInserted) {
        ShowRows();
        SaveEvents();
    }
}

void MacroEditorPage::OpenRowMenu() {
    DUI::Point at = DUI::GetCursorPos();
    at.x -= 125;
    at.y += 2;
    auto menu = std::make_unique<DUI::MenuWnd>();
    if (!menu->Create(&window_->Window(), at, gui::kWmRecordListMenu, 120)) {
        return;
    }
    menu->AddMenu(GetLanText(400), macros::kMoveToTop);
    menu->AddMenu(GetLanText(401), macros::kMoveUp);
    menu->AddMenu(GetLanText(402), macros::kMoveDown);
    menu->AddMenu(GetLanText(403), macros::kMoveToBottom);
    menu_ = std::move(menu);
    menu_->Popup();
}

void MacroEditorPage::RowMenu(int item) {
    if (macros::MoveSelected(list_, item)) {
        ShowRows();
        SaveEvents();
    }
}

void MacroEditorPage::DeleteRow() {
    if (macros::DeleteSelected(list_)) {
        ShowRows();
        SaveEvents();
        HideEditor();
    }
}

void MacroEditorPage::DeleteAllRows() {
    list_.Clear();
    ShowRows();
    SaveEvents();
    HideEditor();
}

// ---------------------------------------------------------------- recording

void MacroEditorPage::ToggleRecording() {
    if (Recording()) {
        StopRecording();
    } else {
        StartRecording();
    }
}

void MacroEditorPage::StartRecording() {
    if (SelectedMacro() <= 0) {
        ShowMessageBox(GetLanText(387), &window_->Window(), GetLanText(358), kMessageBoxOk);
        return;
    }
    const int delay = SelectedRadio(kNoDelayRadio, kFixedDelayRadio);
    const int delayType = delay == kFixedDelayRadio      ? macros::kFixedDelay
                          : delay == kRecordedDelayRadio ? macros::kRecordedDelay
                                                         : macros::kNoDelay;
    int fixedPause = 0;
    if (delayType == macros::kFixedDelay) {
        auto* pause = Get<DUI::MEdit>(kPauseField);
        if (pause != nullptr && pause->GetEditText().empty()) {
            pause->SetEditText("10");
        }
        fixedPause = pause != nullptr ? store::ConfigTextToInt(pause->GetEditText()) : 10;
    }
    HideEditor();
    recorder_.Start(delayType, fixedPause);
    capture_.Start(macros::kCaptureRecording);
    keys_->Start([this](const macros::KeyEvent& key) { RecordedKey(key); });
    EnableForRecording(true);
}

void MacroEditorPage::RecordedKey(const macros::KeyEvent& key) {
    if (capture_.Route(key) != macros::CaptureRoute::kToRecorder) {
        return;
    }
    const macros::RecordOutcome outcome = recorder_.OnKey(key, list_);
    if (outcome == macros::RecordOutcome::kIgnored) {
        return;
    }
    ShowRows();
    if (outcome == macros::RecordOutcome::kStoppedAtLimit ||
        outcome == macros::RecordOutcome::kDroppedAtLimit) {
        // The recorder has closed the recording itself.
        keys_->Stop();
        capture_.Stop();
        SaveEvents();
        EnableForRecording(false);
        ShowMessageBox(GetLanText(386), &window_->Window(), GetLanText(355), kMessageBoxOk);
    }
}

void MacroEditorPage::StopRecording() {
    keys_->Stop();
    capture_.Stop();
    if (!recorder_.Stop(list_)) {
        return;
    }
    ShowRows();
    SaveEvents();
    EnableForRecording(false);
}

void MacroEditorPage::EnableForRecording(bool recording) {
    if (auto* record = Get<DUI::CIconButton>(kRecord)) {
        record->SetTitle(GetLanText(recording ? 359 : 358));
        record->SetIcon(recording ? "icon\\icon_stop_rec.png" : "icon\\icon_rec.png");
    }
    if (page_ != nullptr) {
        for (const auto& control : window_->Window().Controls()) {
            const int id = control->GetID();
            if (id >= kBackdrop && id <= kMoveDown && id != kRecord) {
                control->SetEnabled(!recording);
            }
        }
    }
    for (int id : {kIdTabBar, kIdProfile}) {
        if (DUI::MControl* c = window_->Window().FindControl(id)) {
            c->SetEnabled(!recording);
        }
    }
    if (!recording) {
        if (auto* pause = C(kPauseField)) {
            pause->SetEnabled(SelectedRadio(kFixedDelayRadio, kFixedDelayRadio) != 0);
        }
        if (auto* times = C(kRepeatField)) {
            times->SetEnabled(SelectedRadio(kRepeatRadio, kRepeatRadio) != 0);
        }
    }
}

}  // namespace pointrix::ui
