/*
 * Builds the option controls, places them, and stores each change at the click, with no separate
 * apply step. Create has to run first: it sets page_ and window_, and until then C finds no
 * control and the handlers return early. A click reaches OnControl, whose handler reads the new
 * state from the control and passes it to a features function. If that reports failure,
 * ShowStoredOptions sets the controls from the stored state again and ShowFailure tells the user.
 */
#include "features/panels/settings_page/app_options_panel.h"

#include <array>
#include <string>
#include <utility>

#include "features/panels/settings_page/settings_page_ids.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "ui/dialogs/message_box.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {

// 15132390 is 0xE6E6E6, a light grey; its three colour bytes are equal, so their order in ColorRef
// makes no difference.
constexpr DUI::ColorRef kGroupAreaColour = 15132390;  // behind the option groups
constexpr DUI::Argb kLabelColour = 0xFFB8BEC9u;

}  // namespace

// A null entry is replaced by the panel's own noAutorun_, so later code dereferences
// setup_.autorun without a test. The pointer may then refer into this very object, so a copied or
// moved panel would still point at the old one.
AppOptionsPanel::AppOptionsPanel(AppOptionsPanelSetup setup) : setup_(std::move(setup)) {
    if (setup_.autorun == nullptr) {
        setup_.autorun = &noAutorun_;
    }
}

AppOptionsPanel::~AppOptionsPanel() = default;

// Null before Create, while the page has no window, or when the id is not found, so callers test
// the result before use.
DUI::MControl* AppOptionsPanel::C(int id) const {
    return page_ != nullptr && page_->GetWindow() != nullptr ? page_->GetWindow()->FindControl(id)
                                                             : nullptr;
}

void AppOptionsPanel::Create(DUI::MTabLayout& page, MainWindowServices& window) {
    // Both are borrowed, not owned: the page and the window must outlive the panel's use of them.
    page_ = &page;
    window_ = &window;
    // The group areas first: they lie behind the options and take no clicks.
    for (int id : {kIdStartupArea, kIdExitModeArea, kIdNoticesArea}) {
        if (auto* a = page.Create<DUI::CArea>("CArea", id, {})) {
            a->SetTransparent(true);
            a->SetColor(kGroupAreaColour);
        }
    }
    for (int id : {kIdStartupHeading, kIdExitModeHeading, kIdNoticesHeading}) {
        if (auto* c = page.CreateControl("MText", id, {})) {
            c->SetFontWidth(16);
            c->SetTextColor(kLabelColour);
        }
    }
    for (int id : {kIdAutorun, kIdStartMinimised, kIdConnectionNotices}) {
        if (auto* c = page.CreateControl("CCheckButton", id, {})) {
            c->SetImage("btn_checkbox.png", 8);
            c->SetFontWidth(16);
        }
    }
    for (int id : {kIdCloseHides, kIdCloseExits}) {
        if (auto* r = page.Create<DUI::CRadioButton>("CRadioButton", id, {})) {
            r->SetImage("btn_radiobox.png", 8);
            // ShowStoredOptions checks one of the two radios and does not clear the other, so it
            // relies on this shared group name to keep them exclusive.
            r->SetGroupName("IDC_SET_STC_EXITMODE");
            r->SetFontWidth(16);
        }
    }
    // Unchecked, and start minimised usable only with autorun, until the stored state says more.
    if (auto* c = C(kIdStartMinimised)) {
        c->SetEnabled(false);
    }
    // Needs window_ and the finished controls, so it comes after the loops above; the controls get
    // their titles from RefreshTexts.
    ShowStoredOptions();
    RefreshTexts();
}

// The positions are window coordinates, while SetRect is given them relative to the page: with
// page.left at 20, an option at x 400 is set to 380. The scale is not used.
void AppOptionsPanel::Layout(const DUI::Rect& page, double) {
    // Fixed window positions: labels in the column at x 100, options from x 400.
    auto place = [&](int id, int left, int top, int right, int bottom) {
        if (auto* c = C(id)) {
            c->SetRect({left - page.left, top - page.top, right - page.left, bottom - page.top});
        }
    };
    // Each area reaches 10 past its rows on the left and right, 6 above the first and 4 below the
    // last: rows from 204 to 272 give an area from 198 to 276. A new row moves the areas and rows
    // below it by 36.
    place(kIdStartupArea, 90, 198, 1010, 276);
    place(kIdStartupHeading, 100, 204, 390, 236);
    place(kIdAutorun, 400, 204, 1000, 236);
    place(kIdStartMinimised, 400, 240, 1000, 272);
    place(kIdExitModeArea, 90, 286, 1010, 364);
    place(kIdExitModeHeading, 100, 292, 390, 324);
    place(kIdCloseHides, 400, 292, 1000, 324);
    place(kIdCloseExits, 400, 328, 1000, 360);
    place(kIdNoticesArea, 90, 374, 1010, 416);
    place(kIdNoticesHeading, 100, 380, 390, 412);
    place(kIdConnectionNotices, 400, 380, 1000, 412);
}

void AppOptionsPanel::RefreshTexts() {
    // The count must match the entries: with one entry fewer, the array would end in a pair of id
    // 0 and an empty text.
    const std::array<std::pair<int, std::string>, 8> texts = {{
        {kIdStartupHeading, GetLanText(603)},
        {kIdAutorun, GetLanText(604)},
        {kIdStartMinimised, GetLanText(605)},
        {kIdExitModeHeading, GetLanText(607)},
        {kIdCloseHides, GetLanText(608)},
        {kIdCloseExits, GetLanText(609)},
        {kIdNoticesHeading, GetLanText(671)},
        {kIdConnectionNotices, GetLanText(670)},
    }};
    for (const auto& [id, text] : texts) {
        if (auto* c = C(id)) {
            c->SetTitle(text);
        }
    }
}

// Reads the settings and the autostart entry together and only updates controls, so it also serves
// to undo a click whose change could not be stored.
void AppOptionsPanel::ShowStoredOptions() {
    if (window_ == nullptr) {
        return;
    }
    const features::AppOptions o = features::ReadAppOptions(window_->Settings(), *setup_.autorun);
    if (auto* c = dynamic_cast<DUI::CCheckButton*>(C(kIdAutorun))) {
        c->SetCheck(o.autorun);
    }
    if (auto* c = dynamic_cast<DUI::CCheckButton*>(C(kIdStartMinimised))) {
        c->SetCheck(o.startMinimised);
        c->SetEnabled(o.startMinimisedEnabled);
    }
    if (auto* c =
            dynamic_cast<DUI::CCheckButton*>(C(o.closeHides ? kIdCloseHides : kIdCloseExits))) {
        c->SetCheck(true);
    }
    if (auto* c = dynamic_cast<DUI::CCheckButton*>(C(kIdConnectionNotices))) {
        c->SetCheck(o.connectionNotices);
    }
}

int AppOptionsPanel::OnControl(int id, int event, std::intptr_t) {
    if (event != DUI::kEventClick) {
        return 0;
    }
    switch (id) {
        case kIdAutorun:
            ToggleAutorun();
            return 1;
        case kIdStartMinimised:
            ToggleStartMinimised();
            return 1;
        case kIdCloseHides:
        case kIdCloseExits:
            // Either radio leads here, because SetExitMode reads the state of kIdCloseHides
            // whichever was clicked.
            SetExitMode();
            return 1;
        case kIdConnectionNotices:
            ToggleConnectionNotices();
            return 1;
        default:
            return 0;
    }
}

void AppOptionsPanel::ToggleAutorun() {
    auto* autorun = dynamic_cast<DUI::CCheckButton*>(C(kIdAutorun));
    auto* minimised = dynamic_cast<DUI::CCheckButton*>(C(kIdStartMinimised));
    if (autorun == nullptr || minimised == nullptr || window_ == nullptr) {
        return;
    }
    const bool on = autorun->GetCheck();
    // Start minimised depends on autorun: turning autorun off unticks and disables it, turning it
    // on just enables it. These lines change the controls alone; SetAutorun is given the autorun
    // state and the program to start.
    if (on) {
        minimised->SetEnabled(true);
    } else {
        minimised->SetCheck(false);
        minimised->SetEnabled(false);
    }
    if (!features::SetAutorun(window_->Settings(), *setup_.autorun, on, setup_.executable)) {
        // The box must not claim a start-up the session will not make.
        ShowStoredOptions();
        ShowFailure(GetLanText(603), GetLanText(621));
    }
}

void AppOptionsPanel::ToggleStartMinimised() {
    auto* minimised = dynamic_cast<DUI::CCheckButton*>(C(kIdStartMinimised));
    if (minimised == nullptr || window_ == nullptr) {
        return;
    }
    if (!features::SetStartMinimised(window_->Settings(), minimised->GetCheck())) {
        // The box is put back before the message appears, so the page behind the message already
        // shows the stored state.
        ShowStoredOptions();
        ShowFailure(GetLanText(603), GetLanText(620));
    }
}

void AppOptionsPanel::SetExitMode() {
    auto* hides = dynamic_cast<DUI::CCheckButton*>(C(kIdCloseHides));
    if (hides == nullptr || window_ == nullptr) {
        return;
    }
    // One radio is enough: kIdCloseHides checked means hide, unchecked means exit.
    if (!features::SetCloseHides(window_->Settings(), hides->GetCheck())) {
        ShowStoredOptions();
        ShowFailure(GetLanText(607), GetLanText(620));
    }
}

void AppOptionsPanel::ToggleConnectionNotices() {
    auto* notices = dynamic_cast<DUI::CCheckButton*>(C(kIdConnectionNotices));
    if (notices == nullptr || window_ == nullptr) {
        return;
    }
    if (!features::SetConnectionNotices(window_->Settings(), notices->GetCheck())) {
        ShowStoredOptions();
        ShowFailure(GetLanText(671), GetLanText(620));
    }
}

// Uses window_ without a test; the callers have already returned if it is null.
void AppOptionsPanel::ShowFailure(const std::string& title, const std::string& message) {
    ShowMessageBox(message, &window_->Window(), title, kMessageBoxOk);
}

}  // namespace pointrix::ui
