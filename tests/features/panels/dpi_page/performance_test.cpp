// The options half of the page: report rate, lift-off, sensor, power.
#include <initializer_list>
#include <string>
#include <vector>

#include "dpi_page_fixture.h"
#include "features/panels/dpi_page/dpi_page_ids.h"
#include "localization/lan_text.h"

namespace pointrix::test {
namespace {

namespace id = ui::dpi_page;
using TaskList = std::vector<int>;

// Checks the option groups of the page by the same path each time: a control is used, the profile
// key changes, and one task for that group is queued. Report rates queue task 11, lift-off and
// sensor switches 12, sleep, wake and response time 13. Make takes the model's flags, the sensor
// and, where rates matter, the capability level of the mouse. Tests that set a key directly call
// ShowPage afterwards so that the controls read it again.
constexpr InterfaceFlags kAllFlags{true, true, true, true};

TEST_F(DpiPageTest, ReportRatesFollowTheMousesCapability) {
    struct Case {
        int level;
        int items;
    };
    // Level 7 offers all seven rates, while 4, 5 and 6 offer the same four. The selection is
    // compared by key value, not by row, because report_rate holds a code.
    for (const Case c : {Case{7, 7}, Case{6, 4}, Case{5, 4}, Case{4, 4}}) {
        SCOPED_TRACE(c.level);
        TearDown();
        Make(kAllFlags, 25, c.level);
        auto* rates = Get<DUI::ReporteCtrl>(id::kRates);
        ASSERT_EQ(rates->GetItemCount(), c.items);
        EXPECT_EQ(rates->GetItemCaption(0), "125Hz");
        EXPECT_EQ(rates->GetItemKeyValue(rates->GetSelectItem()), 2) << "report_rate 2 = 500Hz";
    }
}

TEST_F(DpiPageTest, ARateChoiceStoresBothKeysAndWritesOnce) {
    Make(kAllFlags, 25, 7);
    auto* rates = Get<DUI::ReporteCtrl>(id::kRates);
    // Row 4 exists only with level 7, since the lower levels stop at row 3. Its stored code is 16,
    // so row and code must not be mixed up.
    rates->UserClick(4);
    EXPECT_EQ(Key("report_rate"), 16) << "2000Hz";
    EXPECT_EQ(Key("report_rate_wireless"), 16);
    EXPECT_EQ(Tasks(), TaskList{11});
}

TEST_F(DpiPageTest, RateResetAsksNothingAndTakesTheDescriptionsDefault) {
    Make(kAllFlags, 25, 7);
    // Moves the rate away from the default first, so that the reset has something to change and
    // its single write can be seen.
    Get<DUI::ReporteCtrl>(id::kRates)->UserClick(6);
    ClearTasks();
    C(id::kRateReset)->Notify(DUI::kEventClick, 0);
    EXPECT_EQ(Key("report_rate"), 1);
    EXPECT_EQ(Key("report_rate_wireless"), 1);
    auto* rates = Get<DUI::ReporteCtrl>(id::kRates);
    EXPECT_EQ(rates->GetItemKeyValue(rates->GetSelectItem()), 1);
    EXPECT_EQ(rates->GetItemCount(), 7) << "the offered rates stay as the mouse said";
    EXPECT_EQ(Tasks(), TaskList{11});
}

TEST_F(DpiPageTest, SensorSwitchesStoreTheirSumAndWriteTheSensorOptions) {
    Make(kAllFlags);
    // Starting from 0 makes the sums readable: the second switch alone gives 8, and the first and
    // third together add 20 to reach 28.
    ASSERT_TRUE(db_.SetConfigInt(1, "sensor_flag", 0));
    window_->ShowPage(ui::DeviceMainDlg::PageKind::kReportRate, 1);
    auto* second = Get<DUI::CCheckButton>(id::kSensorFirst + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->GetCheck());
    second->Activate();
    EXPECT_EQ(Key("sensor_flag"), 8);
    EXPECT_EQ(Tasks(), TaskList{12});
    Get<DUI::CCheckButton>(id::kSensorFirst)->Activate();
    Get<DUI::CCheckButton>(id::kSensorFirst + 2)->Activate();
    EXPECT_EQ(Key("sensor_flag"), 28);
    // Each switch writes at once; the three are not gathered into one task.
    EXPECT_EQ(Tasks(), (TaskList{12, 12, 12}));
}

TEST_F(DpiPageTest, LiftOffDistance) {
    Make(kAllFlags);
    ASSERT_TRUE(db_.SetConfigValue(1, "liftoff_height", "3"));
    window_->ShowPage(ui::DeviceMainDlg::PageKind::kReportRate, 1);
    auto* low = Get<DUI::CRadioButton>(id::kLodLow);
    auto* high = Get<DUI::CRadioButton>(id::kLodHigh);
    // The stored 3 matches neither button. Only 2 selects the high one, so every other value falls
    // to the low one.
    EXPECT_TRUE(low->GetCheck()) << "anything but 2 shows 1.0mm";
    EXPECT_FALSE(high->GetCheck());
    high->Activate();
    EXPECT_EQ(Text("liftoff_height"), "2");
    EXPECT_FALSE(low->GetCheck());
    low->Activate();
    EXPECT_EQ(Text("liftoff_height"), "1");
    EXPECT_EQ(Tasks(), (TaskList{12, 12}));
}

TEST_F(DpiPageTest, SleepAndWakeOptionsWriteThePowerOptions) {
    Make(kAllFlags);
    auto* sleep = Get<DUI::MComboBox>(id::kSleep);
    ASSERT_EQ(sleep->GetItemCount(), 8);
    EXPECT_EQ(sleep->GetItemText(4), "6 " + GetLanText(537));
    EXPECT_EQ(sleep->GetCurData(), 1) << "as stored";
    ASSERT_TRUE(sleep->SelectData(36));
    sleep->Notify(DUI::kEventClick, sleep->GetCurSel());
    EXPECT_EQ(Key("sleep_light"), 36);
    EXPECT_EQ(Tasks(), TaskList{13});

    auto* wake = Get<DUI::CCheckButton>(id::kWakeOnMove);
    auto* lightOff = Get<DUI::CCheckButton>(id::kLightOffOnMove);
    EXPECT_TRUE(wake->GetCheck());
    wake->Activate();
    lightOff->Activate();
    EXPECT_EQ(Key("move_wakeup"), 0);
    EXPECT_EQ(Key("move_closelight"), 0);
    // The list was not cleared, so the first 13 is from the sleep time and the other two are from
    // the switches.
    EXPECT_EQ(Tasks(), (TaskList{13, 13, 13}));

    // The captions follow the language.
    SetCurrentLanguage(2052);
    window_->RefreshTexts();
    EXPECT_EQ(sleep->GetItemText(4), "6 " + GetLanText(537));
    EXPECT_EQ(sleep->GetCurData(), 36) << "the choice survives the new captions";
    // The language is shared by the whole process, so it is put back. The checks above are
    // EXPECTs, which do not return early, so this line is reached even when one fails.
    SetCurrentLanguage(1033);
}

TEST_F(DpiPageTest, ResponseTimeIsLimitedWhenLeftAndWrittenOnce) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    Make(kAllFlags);
    auto* edit = Get<DUI::MEdit>(id::kResponse);
    EXPECT_EQ(edit->GetEditText(), "8");
    // The range is 0 to 20, and text that is no number becomes 0. The order matters: each result
    // differs from the one stored before it (8, 20, 0, 12, 0), because an unchanged value writes
    // nothing. Putting x directly after -3 would leave the task list empty.
    for (const Case c : {Case{"35", "20"}, Case{"-3", "0"}, Case{"12", "12"}, Case{"x", "0"}}) {
        SCOPED_TRACE(c.typed);
        ClearTasks();
        edit->SetTitle(c.typed);
        edit->Notify(DUI::kEventEditCommitted, 0);
        edit->Notify(DUI::kEventEditFinished, 0);
        EXPECT_EQ(edit->GetEditText(), c.stored);
        EXPECT_EQ(Text("button_respondtime"), c.stored);
        EXPECT_EQ(Tasks(), TaskList{13}) << "Enter and leaving the field: one write";
    }
    ClearTasks();
    edit->SetTitle("0");
    edit->Notify(DUI::kEventEditFinished, 0);
    EXPECT_EQ(Tasks(), TaskList{}) << "the same value again";
}

TEST_F(DpiPageTest, TheModelDecidesWhetherLiftOffAndSensorGroupsShow) {
    Make(InterfaceFlags{true, true, false, false});
    for (int control :
         std::initializer_list<int>{id::kLodArea, id::kLodLabel, id::kLodLow, id::kLodHigh,
                                    id::kSensorArea, id::kSensorFirst, id::kSensorFirst + 2}) {
        EXPECT_FALSE(C(control)->IsVisible()) << control;
    }
    EXPECT_TRUE(C(id::kSleep)->IsVisible());
    // Kept as a number because the controls of this window are gone after TearDown.
    const int powerLeftWithout = C(id::kPowerArea)->GetRect().left;
    TearDown();
    Make(kAllFlags);
    EXPECT_TRUE(C(id::kLodLow)->IsVisible());
    EXPECT_TRUE(C(id::kSensorFirst + 1)->IsVisible());
    EXPECT_GT(C(id::kPowerArea)->GetRect().left, powerLeftWithout)
        << "the power group moves over when the others are hidden";
}

TEST_F(DpiPageTest, PageTextsAndTheMouseSettingsButton) {
    Make(kAllFlags);
    EXPECT_EQ(C(id::kCaption)->GetTitle(), GetLanText(250));
    EXPECT_EQ(C(id::kDpiReset)->GetTooltip(), GetLanText(253));
    EXPECT_EQ(C(id::kSensorFirst + 2)->GetTitle(), GetLanText(517));
    EXPECT_EQ(C(id::kMousePanel)->GetTitle(), GetLanText(536));
    // Looks for the text inside the title, as the help control may hold more than this one string.
    EXPECT_NE(C(id::kSensorHelp)->GetTitle().find(GetLanText(508)), std::string::npos);
}

}  // namespace
}  // namespace pointrix::test
