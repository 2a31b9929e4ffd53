/*
 * Shows the profile list as a modal pop-up and turns clicks, edits and loss of activation into
 * actions. New names are written straight to the database, while switching, importing and
 * exporting are only posted to the dispatcher. The closing paths first move the focus off the
 * list, then post, then finish, because ending an edit can still store a name and change what must
 * be posted.
 */
#include "ui/main_window/profile_dlg.h"

#include <utility>
#include <vector>

#include "localization/lan_text.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "ui/dui/dui.h"
#include "ui/dui/window_activation.h"

namespace pointrix::ui {

ProfileDlg::ProfileDlg(store::SettingsDatabase& db, std::shared_ptr<DUI::Dispatcher> notify,
                       int highlighted)
    : db_(db), notify_(std::move(notify)), highlighted_(highlighted) {}

// Returns 0 when the window can't be created, otherwise the result of the modal run.
int ProfileDlg::Open(DUI::MWindow* owner, const DUI::Rect& screenRect) {
    if (!Create(owner, "ProfileDlg",
                DUI::kStylePopup | DUI::kStyleVisible | DUI::kStyleClipSiblings |
                    DUI::kStyleClipChildren,
                0, screenRect)) {
        return 0;
    }
    return ShowModal(true);
}

void ProfileDlg::InitUI() {
    SetDragHeight(0);
    if (auto* area = CreateControl("MPicture", kArea, {})) {
        area->SetImage("img_area_content.png");
    }
    if (auto* list = CreateControl("MacroList", kList, {})) {
        list->SetFontWidth(14);
        list->SetAlignment(1);
        list->SetImage("img_list_bkg.png", 2);
    }
    // Two buttons share the width of the profile button: a size smaller than
    // the list's leaves room for the longer translations.
    for (const auto& [id, text] : {std::pair{kImport, 26}, std::pair{kExport, 27}}) {
        if (auto* b = CreateControl("MButton", id, {}, GetLanText(text))) {
            b->SetImage("img_button.png", 4);
            b->SetFontWidth(13);
        }
    }
}

// In a client area of 200 by 300, the list gets {10, 10, 190, 255}, import {10, 265, 95, 293} and
// export {105, 265, 190, 293}: a gap of 10 above the buttons and between them.
void ProfileDlg::UISize(const DUI::Rect& c) {
    const int mid = (c.right - c.left) / 2;
    const DUI::Rect listRect{10, 10, c.right - 10, c.bottom - 45};
    if (auto* area = FindControl(kArea)) {
        area->SetRect(listRect);
    }
    if (auto* list = FindControl(kList)) {
        list->SetRect(listRect);
    }
    if (auto* b = FindControl(kImport)) {
        b->SetRect({10, c.bottom - 35, mid - 5, c.bottom - 7});
    }
    if (auto* b = FindControl(kExport)) {
        b->SetRect({mid + 5, c.bottom - 35, c.right - 10, c.bottom - 7});
    }
}

void ProfileDlg::OnInitDialog() {
    Fill();
    DUI::WatchDeactivation(*this, [this] { Deactivated(); });
}

void ProfileDlg::Fill() {
    auto* list = Get<DUI::MacroList>(kList);
    if (list == nullptr) {
        return;
    }
    // Emptied first, so filling again does not double the rows.
    list->DeleteAllItems();
    std::vector<store::ProfileInfo> profiles;
    db_.LoadProfiles(profiles);
    const std::string word = GetLanText(61);
    for (const store::ProfileInfo& p : profiles) {
        // The profile number travels as the row's item data. SelectedProfile and Renamed read it
        // back from there, so row positions need not match profile numbers.
        const int row = list->AddString(store::ProfileDisplayName(p.name, word), p.profile);
        if (p.profile == highlighted_) {
            list->SetCurSel(row);
        }
    }
}

void ProfileDlg::Post(std::uintptr_t what, std::intptr_t profile) {
    if (notify_ != nullptr) {
        notify_->PostWindowMessage(kMsgProfileNotify, what, profile);
    }
}

// Gives 0 when no row is selected; callers take only values above 0 as a profile to switch to.
int ProfileDlg::SelectedProfile() const {
    const auto* list = Get<DUI::MacroList>(kList);
    if (list == nullptr || list->GetCurSel() < 0) {
        return 0;
    }
    return static_cast<int>(list->GetItemData(list->GetCurSel()));
}

// Must run before nameEdited_ is read and before Finish: the end of an edit arrives through
// OnMessage, which ignores events once finished_ is set.
void ProfileDlg::LeaveList() {
    // Moving the focus away ends an in-place edit first.
    if (auto* b = FindControl(kImport)) {
        b->SetFocus();
    }
}

void ProfileDlg::Finish() {
    // Set before DoOK, so a deactivation caused by the closing itself returns early and posts
    // nothing more.
    finished_ = true;
    DoOK();
}

// Also serves the close request. Leaving without a choice posts nothing, unless a name was edited:
// then it posts a switch to highlighted_, which Renamed has set to the renamed profile.
void ProfileDlg::Deactivated() {
    if (finished_ || !IsCreated()) {
        return;
    }
    LeaveList();
    if (nameEdited_) {
        Post(kProfileSwitch, highlighted_);
    }
    Finish();
}

// Works on the selected row. An empty text or a missing selection stores nothing.
void ProfileDlg::Renamed() {
    auto* list = Get<DUI::MacroList>(kList);
    const int row = list != nullptr ? list->GetCurSel() : -1;
    if (row < 0) {
        return;
    }
    const int profile = static_cast<int>(list->GetItemData(row));
    const std::string text = list->GetItemText(row);
    if (text.empty()) {
        return;
    }
    // The row shows the display text until renamed; an unchanged row stores nothing.
    std::string stored;
    db_.GetProfileName(profile, stored);
    if (text == store::ProfileDisplayName(stored, GetLanText(61))) {
        return;
    }
    // The highlight moves to the renamed profile only when the database accepted the name.
    if (db_.RenameProfile(profile, text)) {
        highlighted_ = profile;
        nameEdited_ = true;
    }
}

int ProfileDlg::OnMessage(int id, int event, std::intptr_t param) {
    if (finished_) {
        return 0;
    }
    if (id == kList) {
        if (event == DUI::kEventClick) {
            // Read before LeaveList, so the clicked row decides the switch, even if ending an edit
            // changes highlighted_.
            const int profile = SelectedProfile();
            LeaveList();
            if (profile > 0) {
                Post(kProfileSwitch, profile);
            }
            Finish();
            return 1;
        }
        if (event == DUI::kEventMacroListMenu) {
            if (auto* list = Get<DUI::MacroList>(kList)) {
                list->EditItem(static_cast<int>(param));
            }
            return 1;
        }
        if (event == DUI::kEventEditFinished) {
            Renamed();
            return 1;
        }
        return 0;
    }
    if ((id == kImport || id == kExport) && event == DUI::kEventClick) {
        const int profile = SelectedProfile();
        LeaveList();
        // The switch is posted ahead of the file request. After renaming profile 2, a click on
        // export with its row selected posts kProfileSwitch with 2, then kProfileExport with 2.
        if (nameEdited_ && profile > 0) {
            Post(kProfileSwitch, profile);
        }
        // With no row selected this still goes out, carrying profile 0.
        Post(id == kImport ? kProfileImport : kProfileExport, profile);
        Finish();
        return 1;
    }
    return 0;
}

}  // namespace pointrix::ui
