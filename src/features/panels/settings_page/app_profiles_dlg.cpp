/*
 * Modal editor for the rules that tie a program or a window class to a profile. Edits go through
 * the features functions to the database, and Fill then rebuilds the list from there, keeps the
 * selection by rule id, updates the follower and refreshes the status line. Error texts are shown
 * after Fill, which would otherwise overwrite them. Adding the program in front goes through a
 * timer countdown that ends in AddProgramInFront.
 */
#include "features/panels/settings_page/app_profiles_dlg.h"

#include <vector>

#include "features/app_profile_edits.h"
#include "features/app_profile_rules.h"
#include "features/panels/settings_page/app_profile_follower.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {

std::string ProfileLabel(const store::SettingsDatabase& db, int profile) {
    std::string name;
    db.GetProfileName(profile, name);
    return store::ProfileDisplayName(name, GetLanText(61));
}

}  // namespace

AppProfilesDlg::AppProfilesDlg(store::SettingsDatabase& db, SettingsStore& settings,
                               AppProfileFollower& follower)
    : db_(db), settings_(settings), follower_(follower) {}

// Returns 0 if the window cannot be created, otherwise the result of ShowModal. Centring comes
// first because ShowModal does not return until the dialog is closed.
int AppProfilesDlg::Open(DUI::MWindow* owner) {
    if (!Create(owner, "AppProfilesDlg",
                DUI::kStylePopup | DUI::kStyleClipSiblings | DUI::kStyleClipChildren, 0, 600,
                430)) {
        return 0;
    }
    CenterWindow();
    return ShowModal(true);
}

// Controls are created with empty rectangles; UISize gives them their places and OnInitDialog
// their data.
void AppProfilesDlg::InitUI() {
    if (auto* area = CreateControl("MPicture", kArea, {})) {
        area->SetImage("img_area_content.png");
    }
    if (auto* c = CreateControl("CCheckButton", kSwitching, {}, GetLanText(762))) {
        c->SetImage("btn_checkbox.png", 8);
        c->SetFontWidth(14);
    }
    if (auto* t = CreateControl("MText", kStatus, {})) {
        t->SetFontWidth(13);
    }
    if (auto* list = CreateControl("MacroList", kList, {})) {
        list->SetFontWidth(14);
        list->SetImage("img_list_bkg.png", 2);
    }
    if (auto* t = CreateControl("MText", kProfileLabel, {}, GetLanText(775))) {
        t->SetFontWidth(14);
    }
    CreateControl("MComboBox", kProfile, {});
    if (auto* c = CreateControl("CCheckButton", kEnabled, {}, GetLanText(769))) {
        c->SetImage("btn_checkbox.png", 8);
        c->SetFontWidth(14);
    }
    for (const auto& [id, text] : {std::pair{kDelete, 768}, std::pair{kAddName, 766},
                                   std::pair{kAddFront, 764}, std::pair{kClose, 772}}) {
        if (auto* b = CreateControl("MButton", id, {}, GetLanText(text))) {
            b->SetImage("img_button.png", 4);
        }
    }
    CreateControl("MEdit", kName, {});
    if (auto* e = Get<DUI::MEdit>(kName)) {
        e->SetFontWidth(14);
        e->SetTipInfo(GetLanText(767));
        e->SetMaxLength(255);
    }
}

void AppProfilesDlg::UISize(const DUI::Rect& c) {
    auto place = [this](int id, const DUI::Rect& r) {
        if (auto* control = FindControl(id)) {
            control->SetRect(r);
        }
    };
    // Controls placed from w follow the right edge, the others stay put. At w = 600 the delete
    // button spans 465 to 585; below w = 555 it would run into the enabled box, which ends at 420.
    const int w = c.right - c.left;
    place(kArea, {0, 0, w, c.bottom - c.top});
    place(kSwitching, {15, 12, w - 15, 40});
    place(kStatus, {15, 42, w - 15, 64});
    place(kList, {15, 70, w - 15, 250});
    place(kProfileLabel, {15, 262, 95, 290});
    place(kProfile, {100, 260, 300, 290});
    place(kEnabled, {315, 260, 420, 290});
    place(kDelete, {w - 135, 260, w - 15, 290});
    place(kName, {15, 305, 300, 335});
    place(kAddName, {315, 305, 435, 335});
    place(kAddFront, {15, 350, 435, 380});
    place(kClose, {w - 135, 390, w - 15, 420});
}

void AppProfilesDlg::OnInitDialog() {
    if (auto* combo = Get<DUI::MComboBox>(kProfile)) {
        std::vector<store::ProfileInfo> profiles;
        db_.LoadProfiles(profiles);
        for (const auto& p : profiles) {
            combo->AddItem(ProfileLabel(db_, p.profile), p.profile);
        }
        // Preselects the second profile if there is more than one, otherwise the first. The
        // profile number is the item's data, so ChosenProfile does not depend on the order of the
        // items.
        combo->SetCurSel(profiles.size() > 1 ? 1 : 0);
    }
    if (auto* c = Get<DUI::CCheckButton>(kSwitching)) {
        c->SetCheck(features::AppProfileSwitchingOn(settings_));
    }
    Fill(0);
}

// Rebuilds the list and selects the rule with this id. 0 stands for no rule, as in SelectedRule,
// so Fill(0) leaves nothing selected by id.
void AppProfilesDlg::Fill(int selectId) {
    auto* list = Get<DUI::MacroList>(kList);
    if (list == nullptr) {
        return;
    }
    list->DeleteAllItems();
    std::vector<store::AppProfileRule> rules;
    db_.LoadAppProfileRules(rules);
    for (const auto& r : rules) {
        std::string what = r.program;
        if (!r.windowClass.empty()) {
            // The separator appears only between two parts: program "editor" with class "Main"
            // gives "editor / Main", the class alone gives "Main".
            what += (what.empty() ? "" : " / ") + r.windowClass;
        }
        const std::string text = (r.enabled ? GetLanText(769) : GetLanText(777)) + "    " + what +
                                 "  \u2192  " + ProfileLabel(db_, r.profile);
        // The rule id travels as the row's data, so a selection is traced back to its rule
        // whatever the row order.
        const int row = list->AddString(text, r.id);
        if (r.id == selectId) {
            list->SetCurSel(row);
        }
    }
    ShowSelection();
    // Must come before ShowStatus, which reads the follower's Unavailable and Following.
    follower_.Update();
    ShowStatus();
}

// With no rule selected, the profile and the enabled box keep what they last showed. The profile
// chooser stays usable then, since it also gives the profile for the next rule added.
void AppProfilesDlg::ShowSelection() {
    const int id = SelectedRule();
    std::vector<store::AppProfileRule> rules;
    db_.LoadAppProfileRules(rules);
    for (const auto& r : rules) {
        if (r.id == id) {
            if (auto* combo = Get<DUI::MComboBox>(kProfile)) {
                combo->SelectData(r.profile);
            }
            if (auto* c = Get<DUI::CCheckButton>(kEnabled)) {
                c->SetCheck(r.enabled);
            }
        }
    }
    for (int control : {kEnabled, kDelete}) {
        if (auto* c = FindControl(control)) {
            c->SetEnabled(id != 0);
        }
    }
}

// The first that applies wins: the given problem, a running countdown, the reason focus cannot be
// followed, then the note that following is on; otherwise the line is empty. A problem is not
// kept, so the next call replaces it.
void AppProfilesDlg::ShowStatus(const std::string& problem) {
    std::string text = problem;
    if (text.empty() && countdown_ > 0) {
        text = GetLanText(765) + " " + std::to_string(countdown_);
    } else if (text.empty() && !follower_.Unavailable().empty()) {
        text = GetLanText(763) + " (" + follower_.Unavailable() + ")";
    } else if (text.empty() && follower_.Following()) {
        text = GetLanText(776);
    }
    if (auto* t = FindControl(kStatus)) {
        t->SetTitle(text);
    }
}

// Gives the rule's id, not its row; 0 means no selection.
int AppProfilesDlg::SelectedRule() const {
    const auto* list = Get<DUI::MacroList>(kList);
    if (list == nullptr || list->GetCurSel() < 0) {
        return 0;
    }
    return static_cast<int>(list->GetItemData(list->GetCurSel()));
}

int AppProfilesDlg::ChosenProfile() const {
    const auto* combo = Get<DUI::MComboBox>(kProfile);
    return combo != nullptr ? static_cast<int>(combo->GetCurData()) : 0;
}

int AppProfilesDlg::RuleCount() const {
    const auto* list = Get<DUI::MacroList>(kList);
    return list != nullptr ? list->GetItemCount() : 0;
}

std::string AppProfilesDlg::RowText(int row) const {
    const auto* list = Get<DUI::MacroList>(kList);
    return list != nullptr ? list->GetItemText(row) : std::string();
}

std::string AppProfilesDlg::StatusText() const {
    const auto* t = FindControl(kStatus);
    return t != nullptr ? t->GetTitle() : std::string();
}

bool AppProfilesDlg::Add(const std::string& program, const std::string& windowClass) {
    const features::AppProfileRuleAdded added =
        features::AddAppProfileRule(db_, program, windowClass, ChosenProfile());
    if (!added.change.Accepted()) {
        // A refusal that carries an id points to an existing rule, which is selected to show the
        // user the clash. The message follows Fill so that it stays visible; 771 is the text when
        // the change brings none.
        if (added.id != 0) {
            Fill(added.id);  // the rule that names it already
        }
        ShowStatus(GetLanText(added.change.messageText != 0 ? added.change.messageText : 771));
        return false;
    }
    Fill(added.id);
    return true;
}

bool AppProfilesDlg::AddByName(const std::string& name) {
    // The field is cleared only after success, so a refused name stays there to be corrected.
    if (!Add(name, {})) {
        return false;
    }
    if (auto* e = Get<DUI::MEdit>(kName)) {
        e->SetEditText({});
    }
    return true;
}

void AppProfilesDlg::AddProgramInFront() {
    // Cleared first, or the status refresh in Fill would still show a count if this is called
    // during a countdown.
    countdown_ = 0;
    const auto front = follower_.Current();
    if (!front) {
        ShowStatus(GetLanText(763) + " (" + follower_.Unavailable() + ")");
        return;
    }
    // A window that names no program (another machine's, or one that does
    // not say its process) is known by its class.
    if (front->window == 0 || (front->program.empty() && front->className.empty())) {
        ShowStatus(GetLanText(770));
        return;
    }
    // The class is passed only when the program is unknown: program "editor" with class "Main"
    // makes a rule for "editor" alone.
    Add(front->program, front->program.empty() ? front->className : std::string());
}

// The delay gives the user time to bring the wanted window to the front, as the click itself
// happens in this dialog. Pressing again starts the count afresh.
void AppProfilesDlg::StartCountdown() {
    countdown_ = kCountdownSeconds;
    ShowStatus();
    SetTimer(kCountdownTimer, 1000);
}

void AppProfilesDlg::OnTimer(int id) {
    if (id != kCountdownTimer || countdown_ <= 0) {
        return;
    }
    // Starting from 3, the status shows 3, 2 and 1, and the third tick reaches 0, stops the timer
    // and reads the window in front.
    if (--countdown_ > 0) {
        ShowStatus();
        return;
    }
    KillTimer(kCountdownTimer);
    AddProgramInFront();
}

int AppProfilesDlg::OnMessage(int id, int event, std::intptr_t) {
    // This event from the name field takes the same path as a click on kAddName.
    if (id == kName && event == 26) {
        if (auto* e = Get<DUI::MEdit>(kName)) {
            AddByName(e->GetEditText());
        }
        return 1;
    }
    if (event != DUI::kEventClick) {
        return 0;
    }
    switch (id) {
        case kSwitching:
            if (auto* c = Get<DUI::CCheckButton>(kSwitching)) {
                if (!features::SetAppProfileSwitching(settings_, c->GetCheck())) {
                    // Puts the box back to the stored state and returns before Fill, whose status
                    // refresh would remove the message.
                    c->SetCheck(features::AppProfileSwitchingOn(settings_));
                    ShowStatus(GetLanText(620));
                    return 1;
                }
            }
            // The selected id is read before Fill empties the list. Fill also runs the follower's
            // Update, which makes the new setting take effect.
            Fill(SelectedRule());
            return 1;
        case kList:
            ShowSelection();
            return 1;
        case kProfile:
            // With a rule selected, the choice is stored in that rule; with none, it just sets the
            // profile for the next rule added.
            if (const int rule = SelectedRule(); rule != 0) {
                const features::FeatureChange change =
                    features::SetAppProfileRuleProfile(db_, rule, ChosenProfile());
                // Reloading also puts the controls back to the stored rule if the change failed.
                // Of the possible outcomes, only a store failure gets a message here.
                Fill(rule);
                if (change.status == features::ChangeStatus::kStoreFailed) {
                    ShowStatus(GetLanText(change.messageText));
                }
            }
            return 1;
        case kEnabled:
            if (const int rule = SelectedRule(); rule != 0) {
                const auto* c = Get<DUI::CCheckButton>(kEnabled);
                const features::FeatureChange change =
                    features::EnableAppProfileRule(db_, rule, c != nullptr && c->GetCheck());
                Fill(rule);
                if (change.status == features::ChangeStatus::kStoreFailed) {
                    ShowStatus(GetLanText(change.messageText));
                }
            }
            return 1;
        case kDelete:
            if (const int rule = SelectedRule(); rule != 0) {
                const features::FeatureChange change = features::RemoveAppProfileRule(db_, rule);
                // The deleted rule's id is no longer usable, so nothing is selected; if the
                // removal failed, the rule is still in the database and reappears in the list.
                Fill(0);
                if (change.status == features::ChangeStatus::kStoreFailed) {
                    ShowStatus(GetLanText(change.messageText));
                }
            }
            return 1;
        case kAddName:
            if (auto* e = Get<DUI::MEdit>(kName)) {
                AddByName(e->GetEditText());
            }
            return 1;
        case kAddFront:
            StartCountdown();
            return 1;
        case kClose:
            // Stops a running countdown, so that no later tick adds a rule once the dialog has
            // been closed.
            KillTimer(kCountdownTimer);
            DoOK();
            return 1;
        default:
            return 0;
    }
}

}  // namespace pointrix::ui
