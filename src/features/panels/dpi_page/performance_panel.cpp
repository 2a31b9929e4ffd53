// The options half of the page: report rate, lift-off distance, sensor
// switches, button response time and the power options.
#include <array>
#include <initializer_list>
#include <string>

#include "app/device_description.h"
#include "features/panels/dpi_page/dpi_page_ids.h"
#include "features/panels/dpi_page/dpi_performance_page.h"
#include "features/performance_options.h"
#include "store/config_keys.h"
#include "store/settings_database.h"

namespace pointrix::ui {

using namespace dpi_page;

namespace {

// A position in the list, not a rate code. RefreshPerformancePanel later selects by code, which
// still fits when the level changes which rates are listed.
constexpr int kInitialRate = 2;  // index of the item selected before a mouse is read

// Turns design pixels into screen pixels and cuts the fraction: 15 at a scale of 1.25 is 18.75 and
// gives 18.
int Scaled(double s, int v) {
    return static_cast<int>(v * s);
}

}  // namespace

// Builds the controls with empty rectangles; LayoutOptions gives them their places, so nothing is
// positioned until it has run. The area pictures are made first so that the later controls lie
// above them. A control that could not be created is skipped here and is checked for null again
// wherever it is used.
void DpiPerformancePage::CreateOptionControls(DUI::MTabLayout& page) {
    for (int id : {kRateArea, kResponseArea, kMousePanelArea, kLodArea, kSensorArea, kPowerArea}) {
        if (auto* c = page.CreateControl("MPicture", id, {})) {
            c->SetImage("img_area_content.png");
        }
    }
    for (int id : {kRateLabel, kLodLabel, kSensorLabel, kPowerLabel}) {
        if (auto* c = page.CreateControl("MText", id, {})) {
            c->SetFontWidth(id == kPowerLabel ? 16 : 14);
            c->SetBold(true);
        }
    }
    for (int id : {kRateHelp, kLodHelp, kSensorHelp}) {
        if (auto* c = page.CreateControl("CHelpButton", id, {})) {
            c->SetImage("img_help.png", 4);
        }
    }
    if (auto* c = page.CreateControl("CImageButton", kRateReset, {})) {
        c->SetImage("btn_reset.png", 4);
    }
    page.CreateControl("ReporteCtrl", kRates, {});
    // The list has to be filled before the next step, because kInitialRate is an index into its
    // items.
    FillReportRates();
    if (auto* rates = Get<DUI::ReporteCtrl>(kRates)) {
        rates->SetSelectItem(kInitialRate);
    }
    // The two radio buttons share one group name. RefreshPerformancePanel checks the one that
    // applies and does not clear the other, so the pair depends on this grouping.
    for (int id : {kLodLow, kLodHigh}) {
        if (auto* radio = page.Create<DUI::CRadioButton>("CRadioButton", id, {},
                                                         id == kLodLow ? "1.0mm" : "2.0mm")) {
            radio->SetImage("btn_radiobox.png", 8);
            radio->SetGroupName("IDC_PER_STC_LOD");
        }
    }
    if (auto* low = Get<DUI::CRadioButton>(kLodLow)) {
        low->SetCheck(true);
    }
    // The pointers are kept by index, and the index carries the meaning: RefreshPerformancePanel
    // pairs 0, 1 and 2 with its bits, and SetSensorOptions passes them on in the same order. Until
    // a profile is read, just the third switch is on.
    for (int i = 0; i < 3; ++i) {
        sensorSwitches_[static_cast<std::size_t>(i)] =
            page.Create<DUI::CCheckButton>("CCheckButton", kSensorFirst + i, {});
        if (auto* check = sensorSwitches_[static_cast<std::size_t>(i)]) {
            check->SetImage("btn_checkbox.png", 8);
            check->SetCheck(i == 2);
        }
    }
    if (auto* c = page.CreateControl("MText", kResponseLabel, {})) {
        c->SetFontWidth(14);
        c->SetBold(true);
        c->SetWordWrap(true);
    }
    if (auto* edit = page.Create<DUI::MEdit>("MEdit", kResponse, {})) {
        edit->SetImage("img_edit.png");
        // Four characters limit the typing, not the value; EditResponseTime brings the number into
        // range.
        edit->SetMaxLength(4);
        edit->SetAlignment(1);
    }
    if (auto* c = page.CreateControl("MText", kSleepLabel, {})) {
        c->SetFontWidth(14);
    }
    page.CreateControl("MComboBox", kSleep, {});
    FillSleepItems();
    for (int id : {kWakeOnMove, kLightOffOnMove}) {
        if (auto* c = page.CreateControl("CCheckButton", id, {})) {
            c->SetImage("btn_checkbox.png", 8);
        }
    }
    if (auto* c = page.CreateControl("MText", kMousePanelLabel, {})) {
        c->SetFontWidth(14);
        c->SetBold(true);
        c->SetWordWrap(true);
    }
    if (auto* c = page.CreateControl("MPicture", kMousePanelIcon, {})) {
        c->SetImage("icon//icon_windows.png");
    }
    if (auto* c = page.CreateControl("MButton", kMousePanel, {})) {
        c->SetImage("img_button.png", 4);
        c->SetFontWidth(14);
    }
}

// Places both rows from the page's left edge, top and width. The first row is worked out from the
// right: two fixed-width boxes, with the report rate taking what remains. With left 0, width 900
// and scale 1, the rate box spans 30 to 470, the response box 485 to 675 and the mouse settings
// 690 to 870.
void DpiPerformancePage::LayoutOptions(int left, int top, int width, double s) {
    // Ids without a control are passed over, so the layout also works when some controls were not
    // created.
    auto place = [this](int id, int l, int t, int r, int b) {
        if (auto* c = C(id)) {
            c->SetRect({l, t, r, b});
        }
    };
    const int x0 = left + Scaled(s, 30);
    const int x1 = left + width - Scaled(s, 30);
    const int gap = Scaled(s, 15);
    auto y = [&](int v) { return top + Scaled(s, v); };

    // First row: report rate, response time, the desktop's mouse settings.
    const int mouseLeft = x1 - Scaled(s, 180);
    const int responseLeft = mouseLeft - gap - Scaled(s, 190);
    const int rateRight = responseLeft - gap;
    place(kRateArea, x0, y(318), rateRight, y(450));
    place(kRateLabel, x0 + gap, y(328), x0 + Scaled(s, 185), y(358));
    place(kRateHelp, x0 + Scaled(s, 187), y(333), x0 + Scaled(s, 207), y(353));
    place(kRateReset, rateRight - Scaled(s, 45), y(328), rateRight - gap, y(358));
    place(kRates, x0 + gap, y(370), rateRight - gap, y(436));
    place(kResponseArea, responseLeft, y(318), mouseLeft - gap, y(450));
    place(kResponseLabel, responseLeft + gap, y(328), mouseLeft - 2 * gap, y(380));
    place(kResponse, responseLeft + gap, y(392), responseLeft + Scaled(s, 105), y(424));
    place(kMousePanelArea, mouseLeft, y(318), x1, y(450));
    // Without its picture in the skin the label takes the icon's place.
    auto* icon = C(kMousePanelIcon);
    // An image width of 0 means no picture was loaded. The label below then starts at the normal
    // gap instead of 55 design pixels in.
    const bool iconShown = icon != nullptr && icon->GetImageSize().width > 0;
    if (icon != nullptr) {
        icon->SetVisible(iconShown);
    }
    place(kMousePanelIcon, mouseLeft + gap, y(330), mouseLeft + Scaled(s, 47), y(362));
    place(kMousePanelLabel, mouseLeft + (iconShown ? Scaled(s, 55) : gap), y(326),
          x1 - Scaled(s, 8), y(380));
    place(kMousePanel, mouseLeft + gap, y(392), x1 - gap, y(424));

    // Second row: the groups the model shows, side by side.
    int x = x0;
    // From here x is the left edge of the next free place. A hidden group does not advance it, so
    // the groups after it move left and leave no hole. With x0 at 30 and scale 1, the first box
    // ends at 250 and the next one starts at 265.
    if (device_.flags.showLod) {
        const int r = x + Scaled(s, 220);
        place(kLodArea, x, y(464), r, y(646));
        place(kLodLabel, x + gap, y(474), x + Scaled(s, 185), y(504));
        place(kLodHelp, x + Scaled(s, 188), y(479), x + Scaled(s, 208), y(499));
        place(kLodLow, x + gap, y(522), r - gap, y(552));
        place(kLodHigh, x + gap, y(562), r - gap, y(592));
        x = r + gap;
    }
    if (device_.flags.showSensor) {
        const int r = x + Scaled(s, 270);
        place(kSensorArea, x, y(464), r, y(646));
        place(kSensorLabel, x + gap, y(474), x + Scaled(s, 235), y(504));
        place(kSensorHelp, x + Scaled(s, 238), y(479), x + Scaled(s, 258), y(499));
        for (int i = 0; i < 3; ++i) {
            // Three rows 38 design pixels apart and 30 high: they start at 518, 556 and 594, and
            // the last ends at 624, inside the area that ends at 646.
            place(kSensorFirst + i, x + gap, y(518 + 38 * i), r - gap, y(548 + 38 * i));
        }
        x = r + gap;
    }
    // The power group takes the rest of the row up to x1, so it widens when one or both groups
    // before it are hidden.
    place(kPowerArea, x, y(464), x1, y(646));
    place(kPowerLabel, x + gap, y(474), x1 - gap, y(504));
    place(kSleepLabel, x + gap, y(520), x + Scaled(s, 150), y(550));
    place(kSleep, x + Scaled(s, 155), y(520), x + Scaled(s, 320), y(550));
    place(kWakeOnMove, x + gap, y(562), x1 - gap, y(592));
    place(kLightOffOnMove, x + gap, y(600), x1 - gap, y(630));
}

// Shows or hides the two optional groups but moves nothing. LayoutOptions reads the same flags, so
// it has to run as well after the device changes, or the power group keeps its old place.
void DpiPerformancePage::ShowGroups() {
    for (int id : {kLodArea, kLodLabel, kLodHelp, kLodLow, kLodHigh}) {
        if (auto* c = C(id)) {
            c->SetVisible(device_.flags.showLod);
        }
    }
    // With the element type spelled out, the list may mix ids with sums of ids; a bare braced list
    // in a range-for needs elements of one type.
    for (int id : std::initializer_list<int>{kSensorArea, kSensorLabel, kSensorHelp, kSensorFirst,
                                             kSensorFirst + 1, kSensorFirst + 2}) {
        if (auto* c = C(id)) {
            c->SetVisible(device_.flags.showSensor);
        }
    }
}

// Rebuilds the list for the current rateLevel_, with the rate code as the key of each item. The
// old items are deleted, so the callers select an item again afterwards.
void DpiPerformancePage::FillReportRates() {
    auto* rates = Get<DUI::ReporteCtrl>(kRates);
    if (rates == nullptr) {
        return;
    }
    rates->DeleteAllItems();
    for (const features::ReportRateItem& item : features::OfferedReportRates(rateLevel_)) {
        rates->AddItem(std::string(item.caption), item.code,
                       static_cast<DUI::ColorRef>(item.colour));
    }
}

// Rebuilds the captions and keeps the chosen time by its code rather than by its position. A
// negative code means that nothing was chosen, and nothing is selected again.
void DpiPerformancePage::FillSleepItems() {
    auto* sleep = Get<DUI::MComboBox>(kSleep);
    if (sleep == nullptr) {
        return;
    }
    // Has to be read before the items are deleted, since the code belongs to the selected item.
    const long long chosen = sleep->GetCurData();
    sleep->DelAllItems();
    for (const features::SleepItem& item : features::SleepItems()) {
        sleep->AddItem(features::SleepCaption(item), item.code);
    }
    if (chosen >= 0) {
        sleep->SelectData(chosen);
    }
}

// Changes which rates are offered without applying anything. The selected rate is remembered by
// its code before the refill, because the same rate can stand at another index in the new list. A
// code of -1 stands for a missing control and is not selected again.
void DpiPerformancePage::ShowReportRateLevel(int level) {
    rateLevel_ = level;
    auto* rates = Get<DUI::ReporteCtrl>(kRates);
    const int selected = rates != nullptr ? rates->GetItemKeyValue(rates->GetSelectItem()) : -1;
    FillReportRates();
    if (rates != nullptr && selected >= 0) {
        rates->SetSelectItemValue(selected);
    }
}

// Brings the controls in line with the options stored for the profile. It reads them in one go and
// does not call Apply, so showing a profile does not queue a change from here.
void DpiPerformancePage::RefreshPerformancePanel(int profile) {
    if (window_ == nullptr) {
        return;
    }
    const features::PerformanceOptions o =
        features::ReadPerformanceOptions(window_->Database(), profile);
    if (auto* edit = C(kResponse)) {
        edit->SetTitle(o.responseTime);
    }
    // The list is refilled before the selection, so that the stored code is looked up among the
    // rates of the current level.
    FillReportRates();
    if (auto* rates = Get<DUI::ReporteCtrl>(kRates)) {
        rates->SetSelectItemValue(o.reportRate);
    }
    RefreshDpiPanel(profile);
    // Same order as sensorSwitches_. A flag that holds just the kSensorMotionSync bit therefore
    // checks the third switch and clears the other two.
    const std::array<int, 3> bits = {features::kSensorAngleSnapping, features::kSensorRippleControl,
                                     features::kSensorMotionSync};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (sensorSwitches_[i] != nullptr) {
            sensorSwitches_[i]->SetCheck((o.sensorFlag & bits[i]) != 0);
        }
    }
    // Any stored value other than kLiftOffHigh is shown as the low distance.
    if (auto* radio = Get<DUI::CRadioButton>(o.liftoffHeight == features::kLiftOffHigh ? kLodHigh
                                                                                       : kLodLow)) {
        radio->SetCheck(true);
    }
    // SelectData makes the selection itself and reports whether the code is in the list. For a
    // code that is not offered the selection is cleared, so the box does not go on showing the
    // previous profile's time.
    if (auto* sleep = Get<DUI::MComboBox>(kSleep);
        sleep != nullptr && !sleep->SelectData(o.sleepLight)) {
        sleep->SetCurSel(-1);
    }
    if (auto* wake = Get<DUI::CCheckButton>(kWakeOnMove)) {
        wake->SetCheck(o.wakeOnMove);
    }
    if (auto* off = Get<DUI::CCheckButton>(kLightOffOnMove)) {
        off->SetCheck(o.lightOffOnMove);
    }
}

// Applies the code of the selected item together with rateLevel_, the level the list was built
// for. Without a selection there is no code to apply.
void DpiPerformancePage::SelectReportRate() {
    auto* rates = Get<DUI::ReporteCtrl>(kRates);
    if (rates == nullptr || rates->GetSelectItem() < 0) {
        return;
    }
    const int code = rates->GetItemKeyValue(rates->GetSelectItem());
    Apply(features::SetReportRate(window_->Database(), Profile(), code, rateLevel_));
}

// Starts from a change that only asks for the write and replaces it when the description can be
// read. A refused change goes to Apply before the list is touched, so the selection stays as it
// was.
void DpiPerformancePage::ResetReportRate() {
    const int profile = Profile();
    features::FeatureChange change =
        features::FeatureChange::Stored(device::Task::kWriteReportRate);
    // Without a readable description only the write is asked for.
    if (const std::filesystem::path file = window_->DescriptionFile(); !file.empty()) {
        if (const auto description = ReadDeviceDescription(file)) {
            change = features::ResetReportRate(window_->Database(), profile, *description);
        }
    }
    if (!change.Accepted()) {
        Apply(change);
        return;
    }
    // The rate is read back from the database after the reset, so the list shows what is stored.
    if (auto* rates = Get<DUI::ReporteCtrl>(kRates)) {
        rates->SetSelectItemValue(window_->Database().GetConfigInt(profile, "report_rate"));
    }
    Apply(change);
}

// Looks at the high button alone: if it is unchecked or missing, the low distance is applied.
void DpiPerformancePage::SetLiftOffHeight() {
    const auto* high = Get<DUI::CRadioButton>(kLodHigh);
    const bool twoMm = high != nullptr && high->GetCheck();
    Apply(features::SetLiftOffHeight(window_->Database(), Profile(),
                                     twoMm ? features::kLiftOffHigh : features::kLiftOffLow));
}

// Sends all three states on each call, whichever switch was clicked. A switch that was not created
// counts as off.
void DpiPerformancePage::SetSensorOptions() {
    auto on = [this](std::size_t i) {
        return sensorSwitches_[i] != nullptr && sensorSwitches_[i]->GetCheck();
    };
    Apply(features::SetSensorSwitches(window_->Database(), Profile(), on(0), on(1), on(2)));
}

void DpiPerformancePage::EditResponseTime() {
    auto* edit = Get<DUI::MEdit>(kResponse);
    if (edit == nullptr) {
        return;
    }
    const features::ResponseEntry entry = features::ClampResponseTime(edit->GetEditText());
    // The field always ends up holding the number that is kept and sent.
    const std::string text = std::to_string(entry.value);
    // Compares texts, not numbers: if the entry's value is 8 and the field reads "08", the field
    // is rewritten as "8".
    if (edit->GetEditText() != text) {
        edit->SetTitle(text);
    }
    auto& db = window_->Database();
    const int profile = Profile();
    std::string stored;
    // If no stored value can be read, the text counts as changed and is stored.
    if (db.GetConfigValue(profile, "button_respondtime", stored) && stored == text) {
        return;  // nothing changed: Enter followed by leaving the field writes once
    }
    Apply(features::StoreResponseTimeText(db, profile, text, true));
}

// A negative code means that no time is selected, as after RefreshPerformancePanel met an unknown
// one; nothing is applied then.
void DpiPerformancePage::SetSleepTime() {
    const auto* sleep = Get<DUI::MComboBox>(kSleep);
    if (sleep == nullptr || sleep->GetCurData() < 0) {
        return;
    }
    Apply(features::SetSleepTime(window_->Database(), Profile(),
                                 static_cast<int>(sleep->GetCurData())));
}

// Applies the state the check box has now, so the box must have switched before this runs. A
// missing box counts as off.
void DpiPerformancePage::SetWakeOnMove() {
    const auto* check = Get<DUI::CCheckButton>(kWakeOnMove);
    Apply(features::SetWakeOnMove(window_->Database(), Profile(),
                                  check != nullptr && check->GetCheck()));
}

// Works like SetWakeOnMove: the current state of the box is applied, and a missing box counts as
// off.
void DpiPerformancePage::SetLightOffOnMove() {
    const auto* check = Get<DUI::CCheckButton>(kLightOffOnMove);
    Apply(features::SetLightOffOnMove(window_->Database(), Profile(),
                                      check != nullptr && check->GetCheck()));
}

}  // namespace pointrix::ui
