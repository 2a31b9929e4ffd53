// The macro list: reload, load, new, delete, rename, its menu with the
// macro files, and binding the selected macro to a button.
#include <vector>

#include "worker/window_messages.h"

#include "features/button_functions.h"
#include "localization/lan_text.h"
#include "macros/macro_files.h"
#include "macros/macro_library.h"
#include "macros/panels/macro_page/macro_editor_page.h"
#include "macros/panels/macro_page/macro_page_ids.h"
#include "store/settings_database.h"
#include "ui/dialogs/message_box.h"

namespace pointrix::ui {

using namespace macro_page;

// Keeps the macro list and the button panel's macro chooser in step with the stored macros, and
// loads the selected macro's settings and events into the page. Both lists are filled through one
// helper in the same order, because delete and rename address the chooser by the list's row
// number. Each row carries its macro id as item data, and that id is what the database calls use.
// Creating, deleting and importing change the database first and the lists afterwards, so a failed
// call leaves the rows as they were. Binding a macro to a button ends in a task for the device.
void MacroEditorPage::ReloadMacroList() {
    auto* list = List();
    if (list == nullptr) {
        return;
    }
    if (auto* chooser = ButtonChooser()) {
        chooser->DelAllItems();
    }
    list->DeleteAllItems();
    // The old events go before the database is read, so a closed or empty database leaves no rows
    // of an earlier macro on show.
    list_.Clear();
    ShowRows();
    std::vector<store::Macro> macros;
    if (window_->Database().IsOpen()) {
        window_->Database().LoadMacros(macros);
    }
    for (const store::Macro& m : macros) {
        AddListedMacro(m);
    }
    // The first macro is selected in both lists before it is loaded, so the events shown belong to
    // the selected row.
    if (!macros.empty()) {
        list->SetCurSel(0);
        if (auto* chooser = ButtonChooser()) {
            chooser->SetCurSel(0);
        }
        LoadMacro(macros.front().macro_id);
    } else {
        HideEditor();
    }
}

// Appends the macro at the end of both lists, which keeps their row numbers equal. Only the name
// and the id are read, so a caller may pass a macro with nothing else filled in. Either control
// may be absent.
void MacroEditorPage::AddListedMacro(const store::Macro& macro) {
    const std::string shown = ShownName(macro.name);
    if (auto* list = List()) {
        list->AddString(shown, macro.macro_id);
    }
    if (auto* chooser = ButtonChooser()) {
        chooser->AddItem(shown, macro.macro_id);
    }
}

// Shows one macro's settings and events. Both number fields are disabled first, and each is
// enabled again only by the choice that uses it: a macro with a fixed delay of 50 shows "50" in an
// enabled pause field, while a loop mode leaves the repeat field disabled.
void MacroEditorPage::LoadMacro(int macroId) {
    HideEditor();
    auto* pause = Get<DUI::MEdit>(kPauseField);
    auto* times = Get<DUI::MEdit>(kRepeatField);
    if (pause != nullptr) {
        pause->SetEnabled(false);
    }
    if (times != nullptr) {
        times->SetEnabled(false);
    }
    store::Macro macro;
    // An id of 0 or less, or a macro the database does not return, ends with an empty event list;
    // the radio buttons keep their last state.
    if (macroId <= 0 || !window_->Database().GetMacro(macroId, macro)) {
        list_.Clear();
        ShowRows();
        return;
    }
    // Checks one radio, then passes its group name and the radio itself to UncheckGroup; an absent
    // control is skipped.
    auto check = [this](int id) {
        if (auto* r = Get<DUI::CRadioButton>(id)) {
            r->SetCheck(true);
            window_->Window().UncheckGroup(r->GetGroupName(), r);
        }
    };
    switch (macro.delay_type) {
        case macros::kNoDelay:
            check(kNoDelayRadio);
            break;
        case macros::kRecordedDelay:
            check(kRecordedDelayRadio);
            break;
        case macros::kFixedDelay:
            if (pause != nullptr) {
                pause->SetEditText(std::to_string(macro.delay_time));
                pause->SetEnabled(true);
            }
            check(kFixedDelayRadio);
            break;
        // A delay type not listed here touches no radio, so the one checked before stays checked.
        default:
            break;
    }
    switch (macro.play_type) {
        case macros::kLoopModeA:
            check(kLoopARadio);
            break;
        case macros::kLoopModeB:
            check(kLoopBRadio);
            break;
        case macros::kRepeatCount:
            if (times != nullptr) {
                times->SetEditText(std::to_string(macro.play_times));
                times->SetEnabled(true);
            }
            check(kRepeatRadio);
            break;
        default:
            break;
    }
    macros::LoadEvents(window_->Database(), macroId, list_);
    ShowRows();
}

// Stores a macro, lists it and opens it. The database call comes first: with an id of 0 or less
// nothing is added to either list.
void MacroEditorPage::NewMacro() {
    auto* list = List();
    if (list == nullptr) {
        return;
    }
    std::string name;
    // The row count is passed before the new macro is listed, so it counts the macros already
    // there.
    const int id =
        macros::NewMacro(window_->Database(), GetLanText(351), list->GetItemCount(), &name);
    if (id <= 0) {
        return;
    }
    // Only id and name are set because the list needs no more; LoadMacro reads the full record
    // from the database.
    store::Macro macro;
    macro.macro_id = id;
    macro.name = name;
    AddListedMacro(macro);
    // The new macro was appended, so it is the last row: with three macros before, the count is
    // now 4 and row 3 is selected.
    list->SetCurSel(list->GetItemCount() - 1);
    LoadMacro(id);
}

// Removes the selected macro from the database and, only if that succeeds, the same row from both
// lists.
void MacroEditorPage::DeleteMacro() {
    auto* list = List();
    const int row = list != nullptr ? list->GetCurSel() : -1;
    const int id = SelectedMacro();
    if (row < 0 || id <= 0 || !window_->Database().DeleteMacro(id)) {
        return;
    }
    list->DeleteItem(row);
    auto* chooser = ButtonChooser();
    if (chooser != nullptr) {
        chooser->DeleteItem(row);
    }
    // Selection moves to the row above: deleting row 2 selects row 1, and deleting row 0 passes
    // -1.
    list->SetCurSel(row - 1);
    if (chooser != nullptr) {
        chooser->SetCurSel(row - 1);
    }
    list_.Clear();
    ShowRows();
    HideEditor();
    // The macro now selected shows its own events: an empty list under it
    // would be saved over them by the next edit.
    if (const int above = SelectedMacro(); above > 0) {
        LoadMacro(above);
    }
}

// Runs after a row's text was edited in place, so the list already holds the new name and the
// database is brought up to it. The id comes from the row's item data, not from the selection.
void MacroEditorPage::RenameFinished(int row) {
    auto* list = List();
    if (list == nullptr || row < 0 || row >= list->GetItemCount()) {
        return;
    }
    const int id = static_cast<int>(list->GetItemData(row));
    const std::string text = list->GetItemText(row);
    const macros::RenameOutcome outcome =
        macros::RenameMacro(window_->Database(), window_->ActiveProfile(), id, text);
    // An empty name is not kept: the row gets the text the rename call returned, and the chooser
    // and button list stay untouched.
    if (text.empty()) {
        list->ModifyItemString(row, outcome.text);
        return;
    }
    if (auto* chooser = ButtonChooser()) {
        chooser->SetItemText(row, text);
    }
    // The button list shows bound buttons by their new description.
    if (auto* buttons = window_->Window().Get<DUI::MouseKeyCtrl>(kButtonListCtrl)) {
        // The outcome gives button codes, not rows, so each is looked up; a negative result means
        // the list has no such button.
        for (int code : outcome.relabelledButtons) {
            const int r = buttons->FindItem(code);
            if (r >= 0) {
                buttons->SetItemKeyDesc(r, text);
            }
        }
    }
}

// Opens the macro list's menu just beside the cursor: a click at (100, 200) puts it at (102, 202).
// No menu opens during a recording, so an import or export cannot be chosen from it then.
void MacroEditorPage::OpenMacroMenu() {
    if (Recording()) {
        return;
    }
    DUI::Point at = DUI::GetCursorPos();
    at.x += 2;
    at.y += 2;
    auto menu = std::make_unique<DUI::MenuWnd>();
    if (!menu->Create(&window_->Window(), at, gui::kWmMacroListMenu, 150)) {
        return;
    }
    menu->AddMenu(GetLanText(26), kImportOne);
    // Without a selected macro the menu offers the single import alone.
    if (SelectedMacro() > 0) {
        menu->AddMenu(GetLanText(27), kExportOne);
        menu->AddMenu(GetLanText(410), kImportCollection);
        menu->AddMenu(GetLanText(411), kExportAll);
    }
    // Stored before it pops up, so the menu is owned by the page while it is open.
    menu_ = std::move(menu);
    menu_->Popup();
}

void MacroEditorPage::MacroMenu(int item) {
    switch (item) {
        case kImportOne:
        case kImportCollection:
            ImportFile(item);
            break;
        case kExportOne:
        case kExportAll:
            ExportFile(item);
            break;
        default:
            break;
    }
}

void MacroEditorPage::ImportFile(int item) {
    FileRequest request;
    request.save = false;
    request.filterLabel = "Macro (*.xml)";
    request.pattern = "*.xml";
    const std::optional<std::filesystem::path> file = files_->Choose(request, &window_->Window());
    std::error_code ec;
    // The error code overload returns false instead of throwing when the path cannot be examined,
    // so that case ends like a cancelled dialog.
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        return;
    }
    // Failures end silently; macros stored before a failing one stay.
    const macros::MacroImportResult result =
        item == kImportOne ? macros::ImportSingleMacroFile(window_->Database(), *file)
                           : macros::ImportMacroCollectionFile(window_->Database(), *file);
    // Only macros that were really created are listed. The selection and the events on show do not
    // change.
    for (const store::Macro& m : result.created) {
        AddListedMacro(m);
    }
}

// Writes either the selected macro or the whole collection. Both need a selected macro, matching
// the menu, which offers export only then.
void MacroEditorPage::ExportFile(int item) {
    auto* list = List();
    const int row = list != nullptr ? list->GetCurSel() : -1;
    const int id = SelectedMacro();
    if (id <= 0 || list == nullptr || window_ == nullptr) {
        return;
    }
    FileRequest request;
    request.save = true;
    request.filterLabel = "Macro (*.xml)";
    request.pattern = "*.xml";
    const std::optional<std::filesystem::path> file = files_->Choose(request, &window_->Window());
    if (!file) {
        return;
    }
    // The name written for a single macro is the text shown in its row, not one read from the
    // database.
    if (item == kExportOne) {
        macros::ExportSingleMacroFile(window_->Database(), id, list->GetItemText(row), *file);
    } else {
        macros::ExportMacroCollectionFile(window_->Database(), *file);
    }
}

// Returns true once the assignment is accepted, even if no device task follows from it; false
// means no macro is selected, there is no window, or the assignment was refused.
bool MacroEditorPage::BindSelectedMacro(int buttonCode) {
    const int id = SelectedMacro();
    if (id <= 0 || window_ == nullptr) {
        return false;
    }
    features::MacroHandOver handOver;
    const features::ButtonFunction function{features::kMacroBinding, id, 0, {}};
    const features::FeatureChange change = features::AssignButtonFunction(
        window_->Database(), window_->ActiveProfile(), buttonCode, function, &handOver);
    if (!change.Accepted()) {
        // A title text of 0 marks a refusal without a message, so the user sees nothing in that
        // case.
        if (change.titleText != 0) {
            ShowMessageBox(GetLanText(change.messageText), &window_->Window(),
                           GetLanText(change.titleText), kMessageBoxOk);
        }
        return false;
    }
    // The macro's bytes go first, then the button map, in one write.
    if (handOver.pending) {
        window_->SetPendingMacroButton(handOver.buttonCode);
    }
    // With no task there is nothing to write to the mouse, so neither notice appears.
    if (change.task != device::Task::kNone) {
        window_->PushTask(change.task);
        // The mouse would not take it: say so rather than that it is saved.
        if (const std::string tooLong = macros::TooLongForTheMouseText(window_->Database(), id);
            !tooLong.empty()) {
            ShowMessageBox(tooLong, &window_->Window(), GetLanText(355), kMessageBoxOk);
        } else {
            window_->RequestSavingNotice();
        }
    }
    return true;
}

}  // namespace pointrix::ui
