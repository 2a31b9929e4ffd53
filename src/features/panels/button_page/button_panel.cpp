/*
 * Runs the button page: a list and a mouse picture pick one button, and drop-downs, small buttons
 * and two entry panels give it a function. Create and CreateEntryArea build the controls,
 * RefreshTexts supplies the captions and Layout the positions. OnControl receives the events; a
 * change goes to the features functions with the active profile and selectedCode_, and the task
 * they return is pushed to the window. After a drop-down choice or a reset, ShowKeyAssignment
 * reads the stored row back into the controls, so the store decides what they show.
 */
#include "features/panels/button_page/button_panel.h"

#include <algorithm>

#include "features/button_functions.h"
#include "features/feature_change.h"
#include "features/key_combo.h"
#include "localization/lan_text.h"
#include "macros/macro_library.h"
#include "store/settings_database.h"
#include "ui/dialogs/message_box.h"
#include "ui/dui/dui.h"
#include "ui/key_capture/key_capture.h"

namespace pointrix::ui {

namespace {

using features::ButtonFunction;
using features::ChangeStatus;
using features::FeatureChange;

// The buttons a page shows before a model is loaded: code and description.
constexpr std::array<std::pair<int, int>, 6> kPlaceholderButtons = {
    {{0, 106}, {2, 107}, {1, 108}, {3, 109}, {4, 110}, {7, 151}}};

// Room beside the mouse picture for the button labels (the picture's own
// coordinates start this far into the control).
constexpr int kLabelRoom = 130;
// Where the picture goes while the frame shows none: its design size.
constexpr int kPictureWidth = 300;
// With the width, this gives the rectangle Layout falls back on when the frame's picture is
// missing or its rectangle is empty.
constexpr int kPictureHeight = 440;

// Layout reads this control's rectangle and lays the panel's own picture control, with its labels,
// over it.
constexpr int kDevicePictureId = 31;

// Ctrl, Win, Alt, Shift: the toggles' ids, captions and mask bits.
struct ModifierToggle {
    int id;
    // Shown as written; RefreshTexts does not replace it, so it stays the same in each language.
    const char* caption;
    // Or-ed into the mask that ApplyKeyCombination builds, so two toggles must not share a bit.
    int bit;
};
// The position in this table is also the index into modifiers_. Reordering the rows moves the
// toggles on the panel but keeps each one with its bit.
constexpr std::array<ModifierToggle, 4> kModifierToggles = {{
    {ButtonPanel::kIdCtrl, "Ctrl", features::kModifierCtrl},
    {ButtonPanel::kIdWin, "Win", features::kModifierWin},
    {ButtonPanel::kIdAlt, "Alt", features::kModifierAlt},
    {ButtonPanel::kIdShift, "Shift", features::kModifierShift},
}};

// Design pixels to window pixels. The cast cuts the fraction: 250 at a scale of 1.25 is 312.5 and
// becomes 312, so separately scaled parts can add up to a pixel less than their scaled sum.
int Scaled(double value, double s) {
    return static_cast<int>(value * s);
}

}  // namespace

// Fixes the drop-down groups in the order in which Create makes them and Layout stacks them. The
// last value of a row is the function type that is stored and that GroupCombo searches by; it
// returns the first match, so a type may stand in one row only.
ButtonPanel::ButtonPanel(KeyCaptureService& keys) : keys_(keys) {
    groups_ = {
        {72, 73, 105, features::kMouseAction},  {74, 75, 116, features::kMediaKey},
        {76, 77, 125, features::kMacroBinding}, {79, 79, 126, features::kSystemShortcut},
        {80, 81, 140, features::kDpiAction},    {82, 83, 150, features::kDeviceFunction},
    };
}

// KeyFieldFocused gives the service a callback holding this panel's pointer, so a capture still
// running for it has to end before the panel goes. A capture with another target is left alone.
ButtonPanel::~ButtonPanel() {
    // The capture's sink points here.
    if (keys_.Target() == macros::kCaptureButtonKey) {
        keys_.Stop();
    }
}

std::unique_ptr<ButtonPanel> MakeButtonPage(KeyCaptureService& keys) {
    return std::make_unique<ButtonPanel>(keys);
}

// ---------------------------------------------------------------- creation

void ButtonPanel::Create(DUI::MTabLayout& page, MainWindowServices& window) {
    // window_ doubles as the sign that the panel is built: OnControl, RefreshTexts and Layout
    // return early while it is null.
    page_ = &page;
    window_ = &window;
    if (auto* c = page.CreateControl("MPicture", kIdBackdrop, {})) {
        c->SetImage("img_area_bkg.png");
    }
    if (auto* c = page.CreateControl("MText", kIdCaption, {})) {
        c->SetFontWidth(18);
        c->SetBold(true);
    }
    if (auto* c = page.CreateControl("MText", kIdListCaption, {})) {
        c->SetFontWidth(16);
        c->SetTextColor(0xFFB8BEC9u);
    }
    if (auto* c = page.CreateControl("MButton", kIdResetAll, {})) {
        c->SetImage("img_button.png", 4);
    }
    list_ = page.Create<DUI::MouseKeyCtrl>("MouseKeyCtrl", kIdList, {});
    picture_ = page.Create<DUI::MouseCtrl>("MouseCtrl", kIdPicture, {});
    if (picture_ != nullptr) {
        picture_->SetImage("img_key_bkg.png");
    }

    if (auto* c = page.CreateControl("MText", kIdButtonName, {})) {
        c->SetFontWidth(16);
        c->SetBold(true);
        // functionArea_ collects what ShowFunctionArea shows and hides as one column. Null
        // pointers are kept out here, which lets that loop call the controls without a test.
        functionArea_.push_back(c);
    }
    if (auto* c = page.CreateControl("CImageButton", kIdResetButton, {})) {
        c->SetImage("btn_reset.png", 4);
        functionArea_.push_back(c);
    }
    // The label and drop-down pointers stay in the group, so filling, marking and placing need no
    // lookup by id.
    for (Group& g : groups_) {
        g.label = page.CreateControl("MText", g.labelId, {});
        if (g.label != nullptr) {
            g.label->SetFontWidth(14);
            g.label->SetTextColor(0xFFB8BEC9u);
            functionArea_.push_back(g.label);
        }
        g.combo = page.Create<DUI::MComboBox2>("MComboBox2", g.comboId, {});
        if (g.combo != nullptr) {
            functionArea_.push_back(g.combo);
        }
    }
    for (const auto& [labelId, buttonId] :
         {std::pair{kIdKeyEntryLabel, kIdKeyEntryOpen}, std::pair{kIdNumericLabel, kIdNumericOpen},
          std::pair{kIdDisableLabel, kIdDisable}}) {
        if (auto* c = page.CreateControl("MText", labelId, {})) {
            c->SetFontWidth(14);
            c->SetTextColor(0xFFB8BEC9u);
            functionArea_.push_back(c);
        }
        auto* button = page.Create<DUI::MButton2>("MButton2", buttonId, {});
        if (button != nullptr) {
            button->SetImage("img_button.png", 4);
            functionArea_.push_back(button);
        }
        // The disable button alone is kept as a member; ShowKeyAssignment looks the other two up
        // by id.
        if (buttonId == kIdDisable) {
            disable_ = button;
        }
    }
    // window_ must be set by now, as FillMacroChoices reads the macros through it and returns at
    // once without it.
    FillGroupChoices();
    ShowPlaceholderButtons();
}

// Builds both entry panels into one shared area. keyEntry_ and numericEntry_ hold the non-null
// controls of their panel, so a panel can be switched as a unit and the area hidden when neither
// shows.
void ButtonPanel::CreateEntryArea(DUI::CArea& area) {
    area_ = &area;
    area.SetTransparent(true);
    // The key panel.
    if (auto* c = area.CreateControl("MPicture", kIdKeyBackdrop, {})) {
        c->SetImage("img_entry_bkg.png");
        keyEntry_.push_back(c);
    }
    if (auto* c = area.CreateControl("CImageButton", kIdKeyClose, {})) {
        c->SetImage("btn_close.png", 4);
        keyEntry_.push_back(c);
    }
    if (auto* c = area.CreateControl("MText", kIdKeyTitle, {})) {
        c->SetFontWidth(16);
        c->SetBold(true);
        keyEntry_.push_back(c);
    }
    keyEdit_ = area.Create<DUI::MEdit>("MEdit", kIdKeyEdit, {});
    if (keyEdit_ != nullptr) {
        keyEdit_->SetImage("img_edit.png");
        keyEdit_->SetAlignment(1);
        // Typing is off because the field shows the name of a captured key: KeyFieldFocused starts
        // the capture and its callback writes the text.
        keyEdit_->SetTypingAllowed(false);
        keyEntry_.push_back(keyEdit_);
    }
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i) {
        modifiers_[i] = area.Create<DUI::MButton3>("MButton3", kModifierToggles[i].id, {});
        if (modifiers_[i] != nullptr) {
            modifiers_[i]->SetTitle(kModifierToggles[i].caption);
            modifiers_[i]->SetImage("img_button.png", 4);
            keyEntry_.push_back(modifiers_[i]);
        }
    }
    if (auto* c = area.CreateControl("MButton", kIdKeyApply, {})) {
        c->SetImage("img_button.png", 4);
        keyEntry_.push_back(c);
    }
    // The rapid-fire panel.
    if (auto* c = area.CreateControl("MPicture", kIdNumericBackdrop, {})) {
        c->SetImage("img_entry_bkg.png");
        numericEntry_.push_back(c);
    }
    // One loop for four texts: the title is bold at font width 16, the note wraps at 10 and the
    // two field labels use 14.
    for (int id : {kIdNumericTitle, kIdUpperLabel, kIdLowerLabel, kIdNumericNote}) {
        if (auto* c = area.CreateControl("MText", id, {})) {
            c->SetFontWidth(id == kIdNumericTitle ? 16 : (id == kIdNumericNote ? 10 : 14));
            c->SetBold(id == kIdNumericTitle);
            c->SetWordWrap(id == kIdNumericNote);
            if (id != kIdNumericTitle) {
                c->SetTextColor(0xFFB8BEC9u);
            }
            numericEntry_.push_back(c);
        }
        if (id == kIdUpperLabel || id == kIdLowerLabel) {
            // A reference to the member pointer, so the control created here lands in upperEdit_
            // or lowerEdit_, directly after its label.
            DUI::MEdit*& edit = id == kIdUpperLabel ? upperEdit_ : lowerEdit_;
            edit = area.Create<DUI::MEdit>("MEdit",
                                           id == kIdUpperLabel ? kIdUpperEdit : kIdLowerEdit, {});
            if (edit != nullptr) {
                edit->SetImage("img_edit.png");
                edit->SetAlignment(1);
                // This limits the characters, not the number; the range is enforced by
                // ClampNumberEdit when editing ends and again by ApplyNumericFunction.
                edit->SetMaxLength(6);
                numericEntry_.push_back(edit);
            }
        }
    }
    if (auto* c = area.CreateControl("MButton", kIdNumericApply, {})) {
        c->SetImage("img_button.png", 4);
        numericEntry_.push_back(c);
    }
    if (auto* c = area.CreateControl("CImageButton", kIdNumericClose, {})) {
        c->SetImage("btn_close.png", 4);
        numericEntry_.push_back(c);
    }
    // Both panels start hidden. The area follows on the second call, when UpdateEntryArea finds
    // neither edit visible.
    ShowKeyEntry(false);
    ShowNumericEntry(false);
}

// Refills the fixed drop-downs in the current language and keeps the position of the selection,
// not its value, which holds while the offered choices stay the same. An index below 0 becomes 0.
// The macro group is left to FillMacroChoices, as its items come from the database.
void ButtonPanel::FillGroupChoices() {
    for (Group& g : groups_) {
        if (g.combo == nullptr || g.type == features::kMacroBinding) {
            continue;
        }
        const int index = g.combo->GetCurSel();
        g.combo->DelAllItems();
        for (const features::FunctionChoice& choice : features::FunctionChoices(g.type)) {
            // A choice that is not offered gets no entry, so a position in the drop-down need not
            // match one in FunctionChoices; what is stored later is the item's data.
            if (choice.offered) {
                g.combo->AddItem(features::ChoiceCaption(choice), choice.value);
            }
        }
        g.combo->SetCurSel(std::max(index, 0));
    }
    FillMacroChoices();
}

// The stored macros may differ from the last call, so the selection is kept by macro id, read
// before the items are deleted. If that id is gone, the first entry is selected; a closed database
// leaves the list empty.
void ButtonPanel::FillMacroChoices() {
    DUI::MComboBox2* combo = GroupCombo(features::kMacroBinding);
    if (combo == nullptr || window_ == nullptr) {
        return;
    }
    const long long selected = combo->GetCurData();
    combo->DelAllItems();
    std::vector<store::Macro> macros;
    if (window_->Database().IsOpen()) {
        window_->Database().LoadMacros(macros);
    }
    for (const store::Macro& m : macros) {
        combo->AddItem(features::LocaliseMacroName(m.name, CurrentLanguage()), m.macro_id);
    }
    if (!combo->SelectData(selected)) {
        combo->SetCurSel(0);
    }
}

// Null is the answer for a type without a group, such as kKeyCombination, as well as for a
// drop-down that could not be created; callers cover both with one test.
DUI::MComboBox2* ButtonPanel::GroupCombo(int type) const {
    for (const Group& g : groups_) {
        if (g.type == type) {
            return g.combo;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- buttons

void ButtonPanel::ShowPlaceholderButtons() {
    // Stands in for a model. Rows are numbered from 1 and carry the codes of the table, so the
    // first one ends in 1 and holds code 0. The picture gets no items, as the table has no leader
    // points.
    if (list_ == nullptr) {
        return;
    }
    list_->DeleteAllItems();
    if (picture_ != nullptr) {
        picture_->DeleteAllItems();
    }
    // Rebuilt together with the list, because RefreshKeyPanel and the resets take the default
    // descriptions from here and must not meet codes of the model before.
    defaultTexts_.clear();
    int n = 0;
    for (const auto& [code, text] : kPlaceholderButtons) {
        list_->AddItem(GetLanText(103) + " " + std::to_string(++n), GetLanText(text), code);
        defaultTexts_.emplace_back(code, text);
    }
    list_->SetSelectItem(0);
}

// Fills the picture and the list in the same order, so an index means the same button in both;
// SelectKeyFromList relies on that. Both callers run RefreshKeyPanel next, which replaces the
// descriptions set here.
void ButtonPanel::ShowButtons(const std::vector<ButtonRecord>& buttons) {
    if (list_ == nullptr || picture_ == nullptr) {
        return;
    }
    list_->DeleteAllItems();
    picture_->DeleteAllItems();
    defaultTexts_.clear();
    for (const ButtonRecord& b : buttons) {
        // The leader runs from the label's end (its first point) to the
        // button on the mouse; the control draws the label at p2.
        const DUI::Point onMouse{b.leaderToX + kLabelRoom, b.leaderY};
        // Both ends share leaderY, so the leader is horizontal. Layout starts the control
        // kLabelRoom left of the mouse picture and adding 130 makes up for it: a record x of 40
        // becomes 170 in the control, 40 from the picture's left edge.
        const DUI::Point label{b.leaderFromX + kLabelRoom, b.leaderY};
        picture_->AddItem(b.DisplayName(), b.code, b.direction, onMouse, label);
        list_->AddItem(b.DisplayName(), b.FunctionDescription(), b.code);
        defaultTexts_.emplace_back(b.code, b.funcDescText);
    }
    list_->SetSelectItem(0);
    picture_->SetSelectItem(0);
}

// Remembers the model's buttons, because RefreshTexts rebuilds the list from them in a new
// language. No buttons means the placeholders.
void ButtonPanel::DeviceChanged(const CurrentDevice& device) {
    shownButtons_ = device.buttons;
    if (shownButtons_.empty()) {
        ShowPlaceholderButtons();
    } else {
        ShowButtons(shownButtons_);
    }
    RefreshKeyPanel();
    // The list's height depends on its row count, so a different model needs a new layout. Before
    // the first Layout call the rectangle is empty and there is nothing to repeat.
    if (!pageRect_.IsEmpty()) {
        Layout(pageRect_, scale_);
    }
}

// The argument is not used; RefreshKeyPanel asks the window for the active profile itself.
void ButtonPanel::Reload(int) {
    RefreshKeyPanel();
}

// The text id is resolved at call time, so the result follows the current language. A code without
// an entry gives an empty string.
std::string ButtonPanel::DefaultDescription(int code) const {
    for (const auto& [c, text] : defaultTexts_) {
        if (c == code) {
            return GetLanText(text);
        }
    }
    return {};
}

// Writes one button's description into both views by its code. The picture loop does not stop at a
// match, so two labels with the same code are both updated.
void ButtonPanel::SetListDescription(int code, const std::string& text) {
    if (list_ != nullptr) {
        list_->SetItemKeyDesc(list_->FindItem(code), text);
    }
    if (picture_ != nullptr) {
        for (int i = 0; i < picture_->GetItemCount(); ++i) {
            if (picture_->GetItemKeyValue(i) == code) {
                picture_->SetItemKeyDesc(i, text);
            }
        }
    }
}

int ButtonPanel::Profile() const {
    return window_ != nullptr ? window_->ActiveProfile() : 0;
}

// Brings the page in line with the store for the active profile. Whatever button was selected
// before, the first one is selected afterwards.
void ButtonPanel::RefreshKeyPanel() {
    if (list_ == nullptr || window_ == nullptr) {
        return;
    }
    // Item 0 is selected, and with it its button: what the name label
    // shows is what an assignment changes.
    selectedCode_ = list_->GetItemCount() > 0 ? list_->GetItemKeyValue(0) : 0;
    list_->SetSelectItem(0);
    if (picture_ != nullptr) {
        picture_->SetSelectItem(0);
    }
    if (auto* name = window_->Window().FindControl(kIdButtonName)) {
        name->SetTitle(list_->GetItemKeyName(0));
    }
    // Defaults go in first and stored rows on top, so a button without a row ends with its default
    // text and not with the one from the profile shown before.
    for (const auto& [code, text] : defaultTexts_) {
        SetListDescription(code, GetLanText(text));
    }
    store::SettingsDatabase& db = window_->Database();
    if (db.IsOpen()) {
        std::vector<store::ButtonAssignment> rows;
        db.LoadButtonAssignments(Profile(), rows);
        for (const store::ButtonAssignment& row : rows) {
            // A row of another layer could carry the same key code and would then overwrite the
            // description of layer 0.
            if (row.fn_layer == 0) {
                SetListDescription(row.key_code, features::DescribeAssignment(row));
            }
        }
    }
    // The macro drop-down has to be refilled before ShowKeyAssignment, which selects the stored
    // macro by its id.
    FillMacroChoices();
    ShowKeyAssignment();
    ShowFunctionArea(list_->GetSelectItem() >= 0);
}

// Shows the stored function of selectedCode_ in two passes: first a neutral state with the mouse
// group marked, then the row on top. Without an open database or a stored row the neutral state
// stays. Both entry panels are closed on the way, so a caller that wants one open must open it
// afterwards.
void ButtonPanel::ShowKeyAssignment() {
    ShowKeyEntry(false);
    ShowNumericEntry(false);
    for (Group& g : groups_) {
        if (g.combo != nullptr) {
            g.combo->SetCheck(false);
        }
    }
    auto select = [this](int type, int index) {
        if (auto* combo = GroupCombo(type)) {
            combo->SetCurSel(index);
        }
    };
    auto mark = [this](int type, bool on) {
        if (auto* combo = GroupCombo(type)) {
            combo->SetCheck(on);
        }
    };
    mark(features::kMouseAction, true);
    select(features::kMouseAction, 0);
    // These numbers are positions in the drop-downs, not stored values. The kDpiAction and
    // kDeviceFunction groups get no preset and keep the position they had.
    select(features::kMediaKey, 3);
    select(features::kMacroBinding, 0);
    select(features::kSystemShortcut, 2);
    if (disable_ != nullptr) {
        disable_->SetCheck(false);
    }
    for (int id : {kIdKeyEntryOpen, kIdNumericOpen}) {
        // A missing control and one of another type both give null here and are skipped.
        if (auto* b = dynamic_cast<DUI::MButton2*>(window_->Window().FindControl(id))) {
            b->SetCheck(false);
        }
    }
    store::ButtonAssignment row;
    if (!window_->Database().IsOpen() ||
        !window_->Database().GetButtonAssignment(Profile(), selectedCode_, row)) {
        return;
    }
    switch (row.macro_type) {
        case features::kMouseAction:
            if (auto* combo = GroupCombo(features::kMouseAction)) {
                combo->SelectData(row.macro_value);
            }
            break;
        case features::kMediaKey:
        case features::kMacroBinding:
        case features::kSystemShortcut:
        case features::kDpiAction:
        case features::kDeviceFunction:
            // These types share one path, because GroupCombo finds the drop-down from the row's
            // type: a kDpiAction row moves the mark from the mouse group to the DPI group and
            // selects its value there.
            mark(features::kMouseAction, false);
            mark(row.macro_type, true);
            if (auto* combo = GroupCombo(row.macro_type)) {
                combo->SelectData(row.macro_value);
            }
            break;
        case features::kDeviceFunctionNone:
            mark(features::kMouseAction, false);
            if (disable_ != nullptr) {
                disable_->SetCheck(true);
            }
            break;
        case features::kKeyCombination:
        case features::kNumericFunction:
            // The group mark would claim a mouse function; the entry's
            // button shows which function the row holds.
            mark(features::kMouseAction, false);
            if (auto* b = dynamic_cast<DUI::MButton2*>(window_->Window().FindControl(
                    row.macro_type == features::kKeyCombination ? kIdKeyEntryOpen
                                                                : kIdNumericOpen))) {
                b->SetCheck(true);
            }
            break;
        // A type not listed leaves the neutral state, with the mouse group still marked.
        default:
            break;
    }
}

// Follows a click in the list. An index outside it hides the function column, since no button is
// chosen then, and selectedCode_ keeps its value.
void ButtonPanel::SelectKeyFromList(int index) {
    if (list_ == nullptr) {
        return;
    }
    if (index < 0 || index >= list_->GetItemCount()) {
        ShowFunctionArea(false);
        return;
    }
    if (picture_ != nullptr) {
        picture_->SetSelectItem(index);
    }
    selectedCode_ = list_->GetItemKeyValue(index);
    if (auto* name = window_->Window().FindControl(kIdButtonName)) {
        name->SetTitle(list_->GetItemKeyName(index));
    }
    ShowKeyAssignment();
    ShowFunctionArea(true);
}

void ButtonPanel::SelectKeyFromPicture() {
    // Finds the list row by key code instead of by index. Unlike in the list, a click that hits no
    // item returns before anything changes, so the panel goes on editing the earlier button.
    if (picture_ == nullptr || list_ == nullptr) {
        return;
    }
    // A click beside every label leaves no item.
    const int index = picture_->GetSelectItem();
    if (index < 0 || index >= picture_->GetItemCount()) {
        return;
    }
    const int code = picture_->GetItemKeyValue(index);
    const int row = list_->FindItem(code);
    list_->SetSelectItem(row);
    selectedCode_ = code;
    if (auto* name = window_->Window().FindControl(kIdButtonName)) {
        name->SetTitle(list_->GetItemKeyName(row));
    }
    ShowKeyAssignment();
    ShowFunctionArea(true);
}

// ---------------------------------------------------------------- changes

bool ButtonPanel::RefuseProtected() {
    // The methods that assign a function or open an entry panel call this first; true means the
    // message was shown and the caller must stop before storing anything.
    if (selectedCode_ != features::kProtectedButtonCode) {
        return false;
    }
    ShowMessageBox(GetLanText(175), &window_->Window(), GetLanText(177), kMessageBoxOk);
    // The refused choice was never stored: the drop-downs show the button's function again.
    ShowKeyAssignment();
    return true;
}

void ButtonPanel::Queue(device::Task task) {
    // With no task there is nothing to save to the mouse, so the notice is left out too. Callers
    // can pass change.task on without testing it.
    if (task == device::Task::kNone) {
        return;
    }
    window_->PushTask(task);
    window_->RequestSavingNotice();
}

// Stores the choice of one drop-down for the selected button. Caption and value are taken out
// before ShowKeyAssignment, because that call sets the drop-downs back to what the store holds; if
// storing failed, the old function reappears.
void ButtonPanel::AssignFromGroup(Group& group) {
    if (RefuseProtected()) {
        return;
    }
    ShowKeyEntry(false);
    ShowNumericEntry(false);
    if (group.combo == nullptr || group.combo->GetCurSel() < 0) {
        return;
    }
    const std::string desc = group.combo->GetCurText();
    // In the macro group the item data is the macro id, put there by FillMacroChoices, so macros
    // and fixed choices go through the same call.
    const ButtonFunction function{group.type, static_cast<int>(group.combo->GetCurData()), 0, {}};
    features::MacroHandOver handOver;
    const FeatureChange change = features::AssignButtonFunction(window_->Database(), Profile(),
                                                                selectedCode_, function, &handOver);
    if (change.status == ChangeStatus::kStored) {
        SetListDescription(selectedCode_, desc);
    }
    // Passed on before the task is pushed, so the window already knows the button by then.
    if (handOver.pending) {
        window_->SetPendingMacroButton(handOver.buttonCode);
    }
    ShowKeyAssignment();
    // The mouse would not take the macro: say so rather than that it is saved.
    const std::string tooLong =
        group.type == features::kMacroBinding && change.task != device::Task::kNone
            ? macros::TooLongForTheMouseText(window_->Database(), function.value)
            : std::string();
    if (tooLong.empty()) {
        Queue(change.task);
        return;
    }
    // The task still goes out, but past Queue, so no saving notice is requested beside the
    // message.
    window_->PushTask(change.task);
    ShowMessageBox(tooLong, &window_->Window(), GetLanText(355), kMessageBoxOk);
}

void ButtonPanel::AssignDeviceFunctionNone() {
    if (RefuseProtected()) {
        return;
    }
    ShowKeyEntry(false);
    ShowNumericEntry(false);
    const FeatureChange change = features::AssignButtonFunction(
        window_->Database(), Profile(), selectedCode_, {features::kDeviceFunctionNone, 1, 0, {}});
    if (change.status == ChangeStatus::kStored) {
        // Text 139 is also the caption of the disable button, so the list names the function as
        // the page does.
        SetListDescription(selectedCode_, GetLanText(139));
    }
    ShowKeyAssignment();
    Queue(change.task);
}

// Opens with no key captured, so pressing Apply straight away cannot store a key left over from an
// earlier capture.
void ButtonPanel::OpenKeyEntry() {
    if (RefuseProtected()) {
        return;
    }
    capturedKey_ = 0;
    capturedName_.clear();
    ShowNumericEntry(false);
    ShowKeyEntry(true);
}

// Builds the combination from the toggles and the captured key. A modifier alone is enough: with
// Ctrl on and no key, mask is kModifierCtrl, and the test below lets it through as long as
// stored.modifiers is not 0.
void ButtonPanel::ApplyKeyCombination() {
    if (RefuseProtected()) {
        return;
    }
    int mask = 0;
    for (std::size_t i = 0; i < modifiers_.size(); ++i) {
        if (modifiers_[i] != nullptr && modifiers_[i]->GetCheck()) {
            mask |= kModifierToggles[i].bit;
        }
    }
    // The capture delivers a virtual key, while the value stored is the usage ToStoredKeyCombo
    // derives from it. AssignButtonFunction gets both, the usage as value and the combo beside it.
    const features::KeyCombo combo{capturedKey_, mask};
    const features::StoredKeyCombo stored = features::ToStoredKeyCombo(combo);
    if (stored.usage == 0 && stored.modifiers == 0) {
        return;  // neither a key with a usage nor a modifier: nothing to store
    }
    const FeatureChange change =
        features::AssignButtonFunction(window_->Database(), Profile(), selectedCode_,
                                       {features::kKeyCombination, stored.usage, mask, combo});
    if (change.status == ChangeStatus::kStored) {
        // The name of the key captured, not whatever the field showed before.
        SetListDescription(selectedCode_, features::DescribeKeyCombo(mask, capturedName_));
    }
    Queue(change.task);
}

// Counterpart of OpenKeyEntry with starting numbers instead of an empty field. Hiding the key
// panel also ends a capture that is still running for it.
void ButtonPanel::OpenNumericEntry() {
    if (RefuseProtected()) {
        return;
    }
    capturedKey_ = 0;
    capturedName_.clear();
    ShowKeyEntry(false);
    ShowNumericEntry(true);
    if (upperEdit_ != nullptr) {
        upperEdit_->SetEditText("1");
    }
    if (lowerEdit_ != nullptr) {
        lowerEdit_->SetEditText("5");
    }
}

// Runs when editing ends. The two fields differ in their lower limit and share the upper one. The
// text is replaced only when ClampNumericEntry asks for it, so an entry that needs no correction
// stays as typed.
void ButtonPanel::ClampNumberEdit(DUI::MEdit* edit, int low) {
    if (edit == nullptr) {
        return;
    }
    const features::NumericEntry entry =
        features::ClampNumericEntry(edit->GetEditText(), low, features::kNumericMax);
    if (entry.rewrite) {
        edit->SetEditText(std::to_string(entry.value));
    }
}

// The lower edit supplies the first value and the upper edit the second, the reverse of their
// order on the panel: the opening texts 1 above and 5 below give value 5 and value2 1, if the
// limits allow them.
void ButtonPanel::ApplyNumericFunction() {
    if (RefuseProtected() || upperEdit_ == nullptr || lowerEdit_ == nullptr) {
        return;
    }
    // Limited here too: Apply can be pressed before the field is left.
    const int value = features::ClampNumericEntry(lowerEdit_->GetEditText(),
                                                  features::kNumericLowerMin, features::kNumericMax)
                          .value;
    const int value2 =
        features::ClampNumericEntry(upperEdit_->GetEditText(), features::kNumericUpperMin,
                                    features::kNumericMax)
            .value;
    const FeatureChange change =
        features::AssignButtonFunction(window_->Database(), Profile(), selectedCode_,
                                       {features::kNumericFunction, value, value2, {}});
    if (change.status == ChangeStatus::kStored) {
        SetListDescription(selectedCode_, GetLanText(182));
    }
    Queue(change.task);
}

// Result 2 of the OK/Cancel box ends the method before anything changes. ShowKeyAssignment reads
// the row again, so it has to follow ResetButton.
void ButtonPanel::ResetKey() {
    if (ShowMessageBox(GetLanText(170), &window_->Window(), GetLanText(171), kMessageBoxOkCancel) ==
        2) {
        return;
    }
    const FeatureChange change =
        features::ResetButton(window_->Database(), Profile(), selectedCode_);
    SetListDescription(selectedCode_, DefaultDescription(selectedCode_));
    ShowKeyAssignment();
    Queue(change.task);
}

void ButtonPanel::ResetAllKeys() {
    if (ShowMessageBox(GetLanText(170), &window_->Window(), GetLanText(171), kMessageBoxOkCancel) ==
        2) {
        return;
    }
    // The selection returns to the first button in the list, the picture and the name label alike,
    // so the function shown at the end belongs to the button marked in both views.
    selectedCode_ = list_ != nullptr && list_->GetItemCount() > 0 ? list_->GetItemKeyValue(0) : 0;
    if (list_ != nullptr) {
        list_->SetSelectItem(0);
        if (auto* name = window_->Window().FindControl(kIdButtonName)) {
            name->SetTitle(list_->GetItemKeyName(0));
        }
    }
    if (picture_ != nullptr) {
        picture_->SetSelectItem(0);
    }
    for (const auto& [code, text] : defaultTexts_) {
        SetListDescription(code, GetLanText(text));
    }
    // ShowKeyAssignment must come after this call, or it would show the first button's old row.
    const FeatureChange change = features::ResetAllButtons(window_->Database(), Profile());
    ShowKeyAssignment();
    ShowFunctionArea(true);
    Queue(change.task);
}

// ---------------------------------------------------------------- key field

void ButtonPanel::KeyFieldFocused() {
    // Focus starts a fresh capture. Key, name and text are emptied first, so leaving the field
    // without a key press leaves no key for Apply.
    capturedKey_ = 0;
    capturedName_.clear();
    if (keyEdit_ != nullptr) {
        keyEdit_->SetEditText("");
    }
    // The callback keeps the code, which ApplyKeyCombination converts, and the name, which it puts
    // into the list; a further call overwrites both.
    keys_.StartKeyField(macros::kCaptureButtonKey, [this](int virtualKey, const std::string& name) {
        capturedKey_ = virtualKey;
        capturedName_ = name;
        if (keyEdit_ != nullptr) {
            keyEdit_->SetEditText(name);
        }
    });
}

void ButtonPanel::KeyFieldLeft() {
    // ShowKeyEntry calls this too, when perhaps no capture runs or one with another target does;
    // the test makes it stop just this field's own.
    if (keys_.Target() == macros::kCaptureButtonKey) {
        keys_.Stop();
    }
}

// ---------------------------------------------------------------- visibility

bool ButtonPanel::KeyEntryShown() const {
    // The edit's visibility stands for the whole panel, so there is no separate flag to keep in
    // step. Without the edit the panel counts as hidden.
    return keyEdit_ != nullptr && keyEdit_->IsVisible();
}

bool ButtonPanel::NumericEntryShown() const {
    return upperEdit_ != nullptr && upperEdit_->IsVisible();
}

void ButtonPanel::ShowKeyEntry(bool shown) {
    // Showing or hiding ends a capture and turns the toggles off.
    KeyFieldLeft();
    // Clearing on opening as well as on closing keeps the modifiers of an earlier combination out
    // of the next one.
    for (DUI::MButton2* m : modifiers_) {
        if (m != nullptr) {
            m->SetCheck(false);
        }
    }
    if (shown && keyEdit_ != nullptr) {
        keyEdit_->SetEditText("");
    }
    for (DUI::MControl* c : keyEntry_) {
        c->SetVisible(shown);
    }
    // Has to follow the loop, since it reads the visibility just set.
    UpdateEntryArea();
}

void ButtonPanel::ShowNumericEntry(bool shown) {
    for (DUI::MControl* c : numericEntry_) {
        c->SetVisible(shown);
    }
    UpdateEntryArea();
}

void ButtonPanel::UpdateEntryArea() {
    // Hidden while neither panel shows, so it never covers the picture.
    if (area_ != nullptr) {
        area_->SetVisible(KeyEntryShown() || NumericEntryShown());
    }
}

void ButtonPanel::ShowFunctionArea(bool shown) {
    // Set before Layout, which takes the backdrop's width from it: 500 with the function column
    // and 260 without, before scaling.
    functionShown_ = shown;
    for (DUI::MControl* c : functionArea_) {
        c->SetVisible(shown);
    }
    if (!pageRect_.IsEmpty()) {
        Layout(pageRect_, scale_);
    }
}

// ---------------------------------------------------------------- events

int ButtonPanel::OnControl(int id, int event, std::intptr_t param) {
    // Routes an event by control id; 1 means it was handled, 0 that it was not. The edits are
    // dealt with first because they react to focus and end-of-edit events, which the click test
    // further down would turn away.
    if (window_ == nullptr) {
        return 0;
    }
    switch (id) {
        case kIdKeyEdit:
            if (event == DUI::kEventFocusGained) {
                KeyFieldFocused();
                return 1;
            }
            if (event == DUI::kEventEditFinished) {
                KeyFieldLeft();
                return 1;
            }
            return 0;
        case kIdUpperEdit:
        case kIdLowerEdit:
            if (event != DUI::kEventEditFinished) {
                return 0;
            }
            ClampNumberEdit(
                id == kIdUpperEdit ? upperEdit_ : lowerEdit_,
                id == kIdUpperEdit ? features::kNumericUpperMin : features::kNumericLowerMin);
            return 1;
        default:
            break;
    }
    if (event != DUI::kEventClick) {
        return 0;
    }
    // A choice in a drop-down arrives as a click with its id, so the groups need no cases of their
    // own in the switch.
    for (Group& g : groups_) {
        if (g.comboId == id) {
            AssignFromGroup(g);
            return 1;
        }
    }
    switch (id) {
        case kIdResetAll:
            ResetAllKeys();
            return 1;
        case kIdList:
            // Here param is the row index, which SelectKeyFromList checks against the item count;
            // for the picture the index is read from the control instead.
            SelectKeyFromList(static_cast<int>(param));
            return 1;
        case kIdPicture:
            SelectKeyFromPicture();
            return 1;
        case kIdResetButton:
            ResetKey();
            return 1;
        case kIdKeyEntryOpen:
            OpenKeyEntry();
            return 1;
        case kIdNumericOpen:
            OpenNumericEntry();
            return 1;
        case kIdDisable:
            AssignDeviceFunctionNone();
            return 1;
        case kIdKeyClose:
            ShowKeyEntry(false);
            return 1;
        case kIdKeyApply:
            ApplyKeyCombination();
            return 1;
        case kIdNumericApply:
            ApplyNumericFunction();
            return 1;
        case kIdNumericClose:
            ShowNumericEntry(false);
            return 1;
        default:
            // Clicks on the modifier toggles end here: their state is read when Apply is pressed.
            return 0;
    }
}

// ---------------------------------------------------------------- texts

void ButtonPanel::RefreshTexts() {
    // Sets the captions and refills the drop-downs, list and picture, whose items hold finished
    // strings and not text ids. It ends with the first button selected, through RefreshKeyPanel.
    if (window_ == nullptr) {
        return;
    }
    DUI::MWindow& w = window_->Window();
    auto title = [&w](int id, const std::string& text) {
        if (auto* c = w.FindControl(id)) {
            c->SetTitle(text);
        }
    };
    auto tip = [&w](int id, const std::string& text) {
        if (auto* c = w.FindControl(id)) {
            c->SetTooltip(text);
        }
    };
    title(kIdCaption, GetLanText(100));
    title(kIdListCaption, GetLanText(101));
    title(kIdResetAll, GetLanText(102));
    tip(kIdResetButton, GetLanText(104));
    for (Group& g : groups_) {
        if (g.label != nullptr) {
            g.label->SetTitle(GetLanText(g.labelText));
        }
    }
    title(kIdKeyEntryLabel, GetLanText(160));
    title(kIdKeyEntryOpen, GetLanText(11));
    title(kIdNumericLabel, GetLanText(182));
    title(kIdNumericOpen, GetLanText(11));
    title(kIdDisableLabel, GetLanText(139));
    title(kIdDisable, GetLanText(139));
    tip(kIdKeyClose, GetLanText(183));
    title(kIdKeyTitle, GetLanText(160));
    if (keyEdit_ != nullptr) {
        keyEdit_->SetTipInfo(GetLanText(162));
    }
    title(kIdKeyApply, GetLanText(38));
    title(kIdNumericTitle, GetLanText(182));
    title(kIdUpperLabel, GetLanText(185));
    title(kIdLowerLabel, GetLanText(186));
    title(kIdNumericNote, GetLanText(187));
    title(kIdNumericApply, GetLanText(38));
    tip(kIdNumericClose, GetLanText(183));
    // The choices have to be refilled before RefreshKeyPanel, which then selects the stored
    // function among the new items.
    FillGroupChoices();
    // Button names and descriptions in the new language.
    if (shownButtons_.empty()) {
        ShowPlaceholderButtons();
    } else {
        ShowButtons(shownButtons_);
    }
    RefreshKeyPanel();
}

// ---------------------------------------------------------------- layout

void ButtonPanel::Layout(const DUI::Rect& page, double s) {
    // Kept even while there is no window, because ShowFunctionArea and DeviceChanged repeat the
    // layout with these two values.
    pageRect_ = page;
    scale_ = s;
    if (window_ == nullptr) {
        return;
    }
    DUI::MWindow& w = window_->Window();
    // Window pixels to the page's own.
    auto place = [&](int id, int left, int top, int right, int bottom) {
        if (auto* c = w.FindControl(id)) {
            // With a page that starts at x 200, a window x of 230 becomes 30 in the page.
            c->SetRect({left - page.left, top - page.top, right - page.left, bottom - page.top});
        }
    };
    auto placeControl = [&](DUI::MControl* c, int left, int top, int right, int bottom) {
        if (c != nullptr) {
            c->SetRect({left - page.left, top - page.top, right - page.left, bottom - page.top});
        }
    };
    const int left = 230;
    const int top = 80;
    // At a scale of 1 the panel ends at 80 + 658 = 738. A page that ends sooner cuts the height,
    // and the reset button, placed from the bottom edge, moves up with it.
    const int height = std::min(Scaled(658, s), page.bottom - top);
    const int width = Scaled(functionShown_ ? 500 : 260, s);
    place(kIdBackdrop, left, top, left + width, top + height);
    place(kIdCaption, left + Scaled(15, s), top, left + Scaled(245, s), top + Scaled(40, s));
    place(kIdListCaption, left + Scaled(15, s), top + Scaled(44, s), left + Scaled(245, s),
          top + Scaled(72, s));
    const int resetTop = top + height - Scaled(50, s);
    place(kIdResetAll, left + Scaled(15, s), resetTop, left + Scaled(245, s),
          resetTop + Scaled(34, s));
    if (list_ != nullptr) {
        const int listTop = top + Scaled(78, s);
        // An empty list still gets the height of one row. The bottom stops 8 above the reset
        // button: at full height and a scale of 1 the list starts at 158 and may reach 680.
        const int rows = std::max(list_->GetItemCount(), 1) * list_->RowHeight();
        const int bottom = std::min(listTop + Scaled(rows, s), resetTop - Scaled(8, s));
        placeControl(list_, left + Scaled(10, s), listTop, left + Scaled(250, s), bottom);
    }

    // The function column.
    const int fl = left + Scaled(262, s);
    // At a scale of 1 the column runs from 492 to 715, inside a backdrop that then ends at 730.
    const int fr = left + Scaled(485, s);
    place(kIdButtonName, fl, top + Scaled(8, s), fr - Scaled(40, s), top + Scaled(40, s));
    place(kIdResetButton, fr - Scaled(30, s), top + Scaled(9, s), fr, top + Scaled(39, s));
    int y = top + Scaled(50, s);
    // y walks down the column. At a scale of 1 it starts at 130, six groups of 64 bring it to 514
    // and the gap to 520; the three button rows then start at 520, 560 and 600.
    for (Group& g : groups_) {
        placeControl(g.label, fl, y, fr, y + Scaled(22, s));
        placeControl(g.combo, fl, y + Scaled(24, s), fr, y + Scaled(56, s));
        y += Scaled(64, s);
    }
    y += Scaled(6, s);
    for (const auto& [labelId, buttonId] :
         {std::pair{kIdKeyEntryLabel, kIdKeyEntryOpen}, std::pair{kIdNumericLabel, kIdNumericOpen},
          std::pair{kIdDisableLabel, kIdDisable}}) {
        place(labelId, fl, y, fr - Scaled(96, s), y + Scaled(30, s));
        place(buttonId, fr - Scaled(90, s), y, fr, y + Scaled(30, s));
        y += Scaled(40, s);
    }

    // The picture over the frame's picture of the mouse, with room for the
    // labels on both sides.
    DUI::Rect mouse{page.right + 20 - 150 - kPictureWidth, 135, page.right + 20 - 150,
                    135 + kPictureHeight};
    // The frame's picture decides when it has a rectangle. Otherwise the design position holds:
    // with page.right at 1280 it runs from 850 to 1150 across and from 135 to 575 down.
    if (auto* framePicture = w.FindControl(kDevicePictureId);
        framePicture != nullptr && !framePicture->GetRect().IsEmpty()) {
        mouse = framePicture->GetRect();
    }
    placeControl(picture_, mouse.left - kLabelRoom, mouse.top, mouse.right + kLabelRoom,
                 mouse.bottom);

    // The entry panels, in the entry area's pixels; they scale by the
    // height over 780.
    const double e = s * 788.0 / 780.0;
    // e is slightly above s: at a scale of 1 it is about 1.0103, so 250 becomes 252 and 290
    // becomes 292 after the cut.
    const int pw = Scaled(250, e);
    auto inArea = [&](int id, int l, int t, int r, int b) {
        if (auto* c = w.FindControl(id)) {
            // These coordinates count from the area's own corner, so no page offset is taken off.
            c->SetRect({Scaled(l, e), Scaled(t, e), Scaled(r, e), Scaled(b, e)});
        }
    };
    inArea(kIdKeyBackdrop, 0, 0, 250, 200);
    inArea(kIdKeyClose, 214, 8, 242, 36);
    inArea(kIdKeyTitle, 15, 8, 205, 38);
    inArea(kIdKeyEdit, 15, 50, 235, 84);
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i) {
        // Four toggles, 52 wide in steps of 56, start at 15, 71, 127 and 183; the last ends at
        // 235, flush with the field above and the Apply button below.
        const int l = 15 + static_cast<int>(i) * 56;
        inArea(kModifierToggles[i].id, l, 98, l + 52, 128);
    }
    inArea(kIdKeyApply, 15, 148, 235, 182);
    // Both panels start at the area's corner and overlap, which is why opening one hides the
    // other.
    inArea(kIdNumericBackdrop, 0, 0, 250, 290);
    inArea(kIdNumericTitle, 15, 8, 205, 38);
    inArea(kIdNumericClose, 214, 8, 242, 36);
    inArea(kIdUpperLabel, 15, 48, 235, 70);
    inArea(kIdUpperEdit, 15, 72, 235, 102);
    inArea(kIdLowerLabel, 15, 112, 235, 134);
    inArea(kIdLowerEdit, 15, 136, 235, 166);
    inArea(kIdNumericNote, 15, 174, 235, 226);
    inArea(kIdNumericApply, 15, 238, 235, 272);
    if (area_ != nullptr) {
        // Where the frame puts the area, only as large as its panels, so
        // it covers no more of the picture than they do.
        const int areaLeft = 230 + Scaled(250, s) - page.left;
        const int areaTop = 80 + Scaled(50, s) - page.top;
        // As high as the taller panel, 290 for the rapid-fire one against 200 for the key panel.
        // At a scale of 1 the area starts at window position 480, 130.
        area_->SetRect({areaLeft, areaTop, areaLeft + pw, areaTop + Scaled(290, e)});
    }
}

}  // namespace pointrix::ui
