/*
 * Builds one line of the settings page (a heading, a button that opens the rules window and a
 * state text) and keeps the AppProfileFollower behind it in step with the selected model. Create
 * has to come first: it makes the follower and remembers the page and window, and until then
 * layout, reloads and timer calls have no effect. Reloads, model changes and the closing of the
 * rules window refresh the state text. SettingsPageGroup hands the page's calls on to several such
 * parts, so that they can share one page.
 */
#include "features/panels/settings_page/app_profiles_section.h"

#include <utility>

#include "features/panels/settings_page/app_profiles_dlg.h"
#include "features/panels/settings_page/settings_page_ids.h"
#include "localization/lan_text.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {
constexpr DUI::Argb kLabelColour = 0xFFB8BEC9u;
}  // namespace

AppProfilesSection::AppProfilesSection(AppProfilesSectionSetup setup) : setup_(setup) {}

AppProfilesSection::~AppProfilesSection() = default;

// Looks the control up on each call instead of keeping a pointer; nullptr before Create or while
// the page has no window, so callers test the result.
DUI::MControl* AppProfilesSection::C(int id) const {
    return page_ != nullptr && page_->GetWindow() != nullptr ? page_->GetWindow()->FindControl(id)
                                                             : nullptr;
}

// Keeps plain pointers to the page and window, which must outlive this section. RefreshTexts comes
// last because it needs the controls, page_ and follower_ in place.
void AppProfilesSection::Create(DUI::MTabLayout& page, MainWindowServices& window) {
    page_ = &page;
    window_ = &window;
    follower_ = std::make_unique<AppProfileFollower>(setup_.watcher, window, setup_.ownPid);
    if (auto* c = page.CreateControl("MText", kIdAppProfilesHeading, {})) {
        c->SetFontWidth(16);
        c->SetTextColor(kLabelColour);
    }
    if (auto* b = page.CreateControl("MButton", kIdAppProfilesOpen, {})) {
        b->SetImage("img_button.png", 4);
    }
    if (auto* c = page.CreateControl("MText", kIdAppProfilesState, {})) {
        c->SetFontWidth(13);
        c->SetTextColor(kLabelColour);
    }
    RefreshTexts();
}

void AppProfilesSection::Layout(const DUI::Rect& page, double) {
    // The numbers below are window coordinates, while SetRect gets them relative to the page. With
    // the page at left 80, top 60, the heading's 100, 520, 390, 552 becomes 20, 460, 310, 492.
    auto place = [&](int id, int left, int top, int right, int bottom) {
        if (auto* c = C(id)) {
            c->SetRect({left - page.left, top - page.top, right - page.left, bottom - page.top});
        }
    };
    place(kIdAppProfilesHeading, 100, 520, 390, 552);
    place(kIdAppProfilesOpen, 400, 520, 560, 552);
    place(kIdAppProfilesState, 570, 520, 900, 552);
}

void AppProfilesSection::RefreshTexts() {
    if (auto* c = C(kIdAppProfilesHeading)) {
        c->SetTitle(GetLanText(760));
    }
    if (auto* c = C(kIdAppProfilesOpen)) {
        c->SetTitle(GetLanText(761));
    }
    ShowState();
}

void AppProfilesSection::ShowState() {
    auto* c = C(kIdAppProfilesState);
    if (c == nullptr || follower_ == nullptr) {
        return;
    }
    // Unavailable wins over following; when neither holds, the empty string clears a text shown
    // earlier.
    c->SetTitle(!follower_->Unavailable().empty() ? GetLanText(763)
                : follower_->Following()          ? GetLanText(776)
                                                  : std::string());
}

void AppProfilesSection::Reload(int) {
    // The store of the selected model is open once its pages reload.
    if (follower_ != nullptr) {
        follower_->Update();
        ShowState();
    }
}

void AppProfilesSection::DeviceChanged(const CurrentDevice&) {
    if (follower_ != nullptr) {
        follower_->ModelChanged();
        ShowState();
    }
}

bool AppProfilesSection::WantsDialogTimer() const {
    return follower_ != nullptr && follower_->Waiting();
}

void AppProfilesSection::OnDialogTimer() {
    if (follower_ != nullptr) {
        follower_->Tick();
    }
}

// Returns 1 for a handled click; SettingsPageGroup::OnControl then asks no further part.
int AppProfilesSection::OnControl(int id, int event, std::intptr_t) {
    if (id != kIdAppProfilesOpen || event != DUI::kEventClick) {
        return 0;
    }
    OpenRules();
    return 1;
}

void AppProfilesSection::OpenRules() {
    if (window_ == nullptr || follower_ == nullptr) {
        return;
    }
    // The dialog holds a reference to the follower and lives just for this call. The hook runs
    // before Open, and the state is shown again afterwards because the rules or the option may
    // have changed.
    AppProfilesDlg dlg(window_->Database(), window_->Settings(), *follower_);
    if (hook_) {
        hook_(dlg);
    }
    dlg.Open(&window_->Window());
    dlg.DestroyWindow();
    ShowState();
}

// ---------------------------------------------------------------- group

void SettingsPageGroup::Create(DUI::MTabLayout& page, MainWindowServices& window) {
    // Parts must be added before this runs: Add merely stores a part, so a later one would get no
    // controls.
    for (auto& p : parts_) {
        p->Create(page, window);
    }
}

void SettingsPageGroup::Layout(const DUI::Rect& page, double scale) {
    for (auto& p : parts_) {
        p->Layout(page, scale);
    }
}

// The first part that returns non-zero ends the search, so the order of Add decides who gets an id
// that two parts would accept.
int SettingsPageGroup::OnControl(int id, int event, std::intptr_t param) {
    for (auto& p : parts_) {
        if (p->OnControl(id, event, param) != 0) {
            return 1;
        }
    }
    return 0;
}

void SettingsPageGroup::RefreshTexts() {
    for (auto& p : parts_) {
        p->RefreshTexts();
    }
}

void SettingsPageGroup::Reload(int profile) {
    for (auto& p : parts_) {
        p->Reload(profile);
    }
}

void SettingsPageGroup::DeviceChanged(const CurrentDevice& device) {
    for (auto& p : parts_) {
        p->DeviceChanged(device);
    }
}

bool SettingsPageGroup::WantsDialogTimer() const {
    for (const auto& p : parts_) {
        if (p->WantsDialogTimer()) {
            return true;
        }
    }
    return false;
}

// One timer serves the whole group, so each part is asked again at its turn, and one that is not
// waiting gets no tick.
void SettingsPageGroup::OnDialogTimer() {
    for (auto& p : parts_) {
        if (p->WantsDialogTimer()) {
            p->OnDialogTimer();
        }
    }
}

}  // namespace pointrix::ui
