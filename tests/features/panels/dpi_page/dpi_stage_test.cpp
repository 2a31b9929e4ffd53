// The DPI half of the page: every change stored at once, its write queued once.
#include <string>
#include <vector>

#include "dpi_page_fixture.h"
#include "features/dpi_stages.h"
#include "features/panels/dpi_page/dpi_page_ids.h"
#include "ui/dialogs/dpi_msg_dialog.h"
#include "ui/dialogs/save_wait_dialog.h"

namespace pointrix::test {
namespace {

namespace id = ui::dpi_page;
using TaskList = std::vector<int>;

// Plays both the user and the mouse against the DPI page and checks three results after each step:
// the control, the stored profile key and the queued tasks. Make builds the window for the model's
// flags and a sensor, the User and Notify calls feed in input, and Key and Tasks read what came
// out. Tasks add up during a test, so those queued by its preparation are cleared first. Values
// written straight to the database are followed by a Show call that brings them to the page.
constexpr InterfaceFlags kAllFlags{true, true, true, true};
// The first two flags govern the DPI pop-up and the saving notice; the last two belong to the
// lift-off and sensor groups.
constexpr InterfaceFlags kNoTips{false, false, true, true};

ui::DPIMsgDlg* Tip(TaskRecordingWindow& w) {
    return dynamic_cast<ui::DPIMsgDlg*>(w.DpiPopup());
}

TEST_F(DpiPageTest, ShowsTheStoredStagesOfTheProfile) {
    Make(kAllFlags);
    auto* stages = Get<DUI::DPIControl>(id::kStages);
    ASSERT_NE(stages, nullptr);
    ASSERT_EQ(stages->GetItemCount(), 6);
    EXPECT_EQ(stages->GetDPIValue(0), 400);
    EXPECT_EQ(stages->GetDPIValue(5), 12800);
    // Colours keep red in the low byte, so #FF8000 is held as 0x0080FF: red FF, green 80, blue 00.
    EXPECT_EQ(stages->GetDPIColorValue(1), 0x0080FFu) << "#FF8000 of the description";
    EXPECT_EQ(stages->GetSelectItem(), 1);
    EXPECT_EQ(Get<DUI::MComboBox>(id::kCount)->GetCurData(), 6);
    auto* slider = Get<DUI::DPISlider>(id::kSlider);
    EXPECT_EQ(slider->GetRange(), 167);
    EXPECT_EQ(slider->GetPos(), features::DpiToSliderPosition(25, 800));
    EXPECT_EQ(slider->GetLowDesc(), "100");
    EXPECT_EQ(slider->GetHighDesc(), "24000");
}

TEST_F(DpiPageTest, SliderDragStoresEveryStepAndWritesOnceOnRelease) {
    Make(kAllFlags, 38);
    auto* stages = Get<DUI::DPIControl>(id::kStages);
    auto* slider = Get<DUI::DPISlider>(id::kSlider);
    // The slider changes the current stage, so stage 2 is chosen first. That choice queues a task
    // of its own, which is cleared to leave only the drag's.
    stages->UserSelect(2, DUI::kEventClick);
    ClearTasks();

    slider->UserMove(10, false);
    slider->UserMove(30, false);
    EXPECT_EQ(Key("dpi_group2_value"), 3100) << "the store follows the drag";
    EXPECT_EQ(Tasks(), TaskList{}) << "nothing is sent while dragging";
    // The second argument marks the release. Position 30 gave 3100 and 50 gives 5500, so these 20
    // positions add 2400, 120 each on average.
    slider->UserMove(50, true);
    EXPECT_EQ(Key("dpi_group2_value"), 5500);
    EXPECT_EQ(stages->GetDPIValue(2), 5500);
    EXPECT_EQ(Tasks(), TaskList{9});
    EXPECT_EQ(Key("dpi_index"), 2);
}

TEST_F(DpiPageTest, SensorOf149StartsTheSliderAtPositionTwo) {
    Make(kAllFlags, 149);
    auto* slider = Get<DUI::DPISlider>(id::kSlider);
    // The range is a difference, 520 - 2 = 518. The control itself starts at 0, so its position 0
    // stands for position 2.
    EXPECT_EQ(slider->GetRange(), 518) << "positions 2 to 520";
    slider->UserMove(0, true);
    EXPECT_EQ(Key("dpi_group1_value"), 100) << "the lowest position is 2: 50 x 2";
    // The second table, after the receiver links a mouse again, keeps the start.
    window_->ShowSensor(149, device::LookupSensorLimits(149, device::SensorTableVariant::kLinked));
    EXPECT_EQ(slider->GetRange(), 518);
    EXPECT_EQ(slider->GetLowDesc(), "50");
}

struct TypedCase {
    int sensor;
    const char* typed;
    int stored;
};

TEST_F(DpiPageTest, TypedValuesAreSteppedAndLimitedByTheSensor) {
    // Values are rounded down to the sensor's step: 9999 becomes 9950, and 10050 becomes 10000
    // because sensor 17 steps by more than 50 from there. Values beyond a limit move to it, 15000
    // to 12000 and 30 to 50. Text with no leading number ends at 50, while 1234x is read as 1234
    // and stepped to 1200.
    const TypedCase cases[] = {
        {17, "10050", 10000}, {17, "10049", 10000}, {17, "9999", 9950}, {17, "30", 50},
        {17, "15000", 12000}, {37, "7800", 7000},   {37, "99", 100},    {38, "150", 200},
        {0, "26010", 26000},  {0, "dpi", 50},       {0, "1234x", 1200},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensor) + " " + c.typed);
        // Each sensor needs a new window. TearDown also runs before the first Make, and gtest
        // calls it again after the body, so it has to tolerate both.
        TearDown();
        Make(kNoTips, c.sensor);
        auto* stages = Get<DUI::DPIControl>(id::kStages);
        stages->UserEditFinished(1, c.typed);
        EXPECT_EQ(Key("dpi_group1_value"), c.stored);
        EXPECT_EQ(stages->GetEditText(1), std::to_string(c.stored)) << "the field shows it";
        EXPECT_EQ(Tasks(), TaskList{9});
    }
}

TEST_F(DpiPageTest, EditingAnotherStageMakesItCurrentInTheStoreToo) {
    Make(kAllFlags);
    auto* stages = Get<DUI::DPIControl>(id::kStages);
    // Stage 1 is current at this point, so editing stage 4 changes two keys, its value and the
    // index.
    stages->UserEditFinished(4, "5000");
    EXPECT_EQ(Key("dpi_group4_value"), 5000);
    EXPECT_EQ(Key("dpi_index"), 4);
    EXPECT_EQ(stages->GetSelectItem(), 4);
    EXPECT_EQ(Tasks(), TaskList{9}) << "one write carries both";
    ASSERT_NE(Tip(*window_), nullptr);
    EXPECT_TRUE(Tip(*window_)->IsWindowVisible());
    EXPECT_EQ(Tip(*window_)->ShownDpi(), 5000);
}

TEST_F(DpiPageTest, ChoosingTheCurrentStageWritesNothingAnotherOneWritesOnce) {
    Make(kAllFlags);
    auto* stages = Get<DUI::DPIControl>(id::kStages);
    stages->UserSelect(1, DUI::kEventClick);
    stages->UserSelect(1, DUI::kEventFocusGained);
    EXPECT_EQ(Tasks(), TaskList{});
    EXPECT_FALSE(Tip(*window_)->IsWindowVisible());

    stages->UserSelect(3, DUI::kEventClick);
    // The click has already made stage 3 current, so the focus event finds nothing to change and
    // the list stays at one task.
    stages->UserSelect(3, DUI::kEventFocusGained);
    EXPECT_EQ(Key("dpi_index"), 3);
    EXPECT_EQ(Tasks(), TaskList{9});
    EXPECT_EQ(Get<DUI::DPISlider>(id::kSlider)->GetPos(), features::DpiToSliderPosition(25, 3200));
    EXPECT_TRUE(Tip(*window_)->IsWindowVisible());
    EXPECT_EQ(Tip(*window_)->ShownDpi(), 3200);
    ASSERT_NE(window_->SavingNotice(), nullptr);
    EXPECT_TRUE(window_->SavingNotice()->IsWindowVisible());
}

TEST_F(DpiPageTest, WithoutTheModelsHintsNeitherTipNorSavingNotice) {
    Make(kNoTips);
    Get<DUI::DPIControl>(id::kStages)->UserSelect(3, DUI::kEventClick);
    EXPECT_EQ(Tasks(), TaskList{9});
    ASSERT_NE(Tip(*window_), nullptr) << "the window made the pop-up at start-up";
    // The pop-up is created once whether or not the model shows it; the saving notice stays null
    // until it is needed.
    EXPECT_EQ(window_->DpiPopupCreations(), 1);
    EXPECT_FALSE(Tip(*window_)->IsWindowVisible());
    EXPECT_EQ(window_->SavingNotice(), nullptr);
}

TEST_F(DpiPageTest, AStageReportedByTheMouseShowsThePopUpOnlyWithDpiTips) {
    for (const bool tips : {true, false}) {
        SCOPED_TRACE(tips);
        TearDown();
        Make(tips ? kAllFlags : kNoTips);
        // The worker stores the mouse's stage, then tells the window.
        ASSERT_TRUE(db_.SetConfigInt(1, "dpi_index", 4));
        // The mouse is already on this stage, so only the display has to catch up. Queuing a write
        // here would send the mouse its own report.
        window_->ShowDpiStage(4);
        auto* stages = Get<DUI::DPIControl>(id::kStages);
        EXPECT_EQ(stages->GetSelectItem(), 4);
        EXPECT_EQ(Get<DUI::DPISlider>(id::kSlider)->GetPos(),
                  features::DpiToSliderPosition(25, 6400));
        EXPECT_EQ(Tip(*window_)->IsWindowVisible(), tips);
        if (tips) {
            EXPECT_EQ(Tip(*window_)->ShownDpi(), 6400);
            EXPECT_EQ(Tip(*window_)->FindControl(31)->GetTitle(), "6400");
        }
        EXPECT_EQ(Tasks(), TaskList{}) << "nothing goes back to the mouse";
        // Now current: choosing it again writes nothing.
        stages->UserSelect(4, DUI::kEventClick);
        EXPECT_EQ(Tasks(), TaskList{});
    }
}

TEST_F(DpiPageTest, TheTipHidesItselfAndItsCloseButtonHidesItAtOnce) {
    Make(kAllFlags);
    window_->ShowDpiStage(2);
    ui::DPIMsgDlg* tip = Tip(*window_);
    ASSERT_TRUE(tip->IsWindowVisible());

    EXPECT_TRUE(tip->HasTimer(ui::DPIMsgDlg::kHideTimer));
    tip->FindControl(30)->Notify(DUI::kEventClick, 0);
    EXPECT_FALSE(tip->IsWindowVisible());
    // Closing by hand has to end the timer too, or it could still fire later and hide a pop-up
    // shown in the meantime.
    EXPECT_FALSE(tip->HasTimer(ui::DPIMsgDlg::kHideTimer));
}

TEST_F(DpiPageTest, ACountReportedByTheMouseRebuildsTheRow) {
    Make(kAllFlags);
    ASSERT_TRUE(db_.SetConfigInt(1, "dpi_count", 3));
    window_->ShowDpiCount(3);
    EXPECT_EQ(Get<DUI::DPIControl>(id::kStages)->GetItemCount(), 3);
    EXPECT_EQ(Get<DUI::MComboBox>(id::kCount)->GetCurData(), 3);
    EXPECT_EQ(Tasks(), TaskList{});
}

TEST_F(DpiPageTest, LoweringTheCountMovesTheCurrentStageInside) {
    Make(kAllFlags);
    ASSERT_TRUE(db_.SetConfigInt(1, "dpi_count", 5));
    window_->ShowPage(ui::DeviceMainDlg::PageKind::kDpi, 1);
    auto* stages = Get<DUI::DPIControl>(id::kStages);
    stages->UserSelect(4, DUI::kEventClick);
    ClearTasks();
    auto* count = Get<DUI::MComboBox>(id::kCount);
    ASSERT_TRUE(count->SelectData(3));
    count->Notify(DUI::kEventClick, count->GetCurSel());
    EXPECT_EQ(Key("dpi_count"), 3);
    // Three stages have the indices 0 to 2, so stage 4 is gone and the last one left becomes
    // current. Count and index share one write.
    EXPECT_EQ(Key("dpi_index"), 2);
    EXPECT_EQ(stages->GetItemCount(), 3);
    EXPECT_EQ(stages->GetSelectItem(), 2);
    EXPECT_EQ(Tasks(), TaskList{9});
    // And back up: the stages keep their stored values.
    ASSERT_TRUE(count->SelectData(6));
    count->Notify(DUI::kEventClick, count->GetCurSel());
    EXPECT_EQ(stages->GetItemCount(), 6);
    EXPECT_EQ(stages->GetDPIValue(5), 12800);
    // Raising the count leaves the current stage at 2; it does not return to 4.
    EXPECT_EQ(Key("dpi_index"), 2);
}

TEST_F(DpiPageTest, AChosenColourIsStoredAndWrittenCancellingChangesNothing) {
    Make(kAllFlags);
    auto* stages = Get<DUI::DPIControl>(id::kStages);
    {
        // The answer has to be in place before the swatch is used, because the palette opens and
        // closes within UserSwatch.
        PaletteAnswer cancel(std::nullopt);
        stages->UserSwatch(2);
        EXPECT_TRUE(cancel.Seen());
        EXPECT_EQ(cancel.OpenedWith(), 0x00FFFFu) << "opens with the stage's colour";
    }
    EXPECT_EQ(Key("dpi_group2_rgb"), 0x00FFFF);
    EXPECT_EQ(Tasks(), TaskList{});

    {
        PaletteAnswer green(2);  // the third preset, 65280
        stages->UserSwatch(2);
        EXPECT_TRUE(green.Seen());
    }
    EXPECT_EQ(Key("dpi_group2_rgb"), 65280);
    EXPECT_EQ(stages->GetDPIColorValue(2), 65280u);
    // A colour has its own task, 10, and no stage write goes with it. The pop-up still appears,
    // with stage 2's value.
    EXPECT_EQ(Tasks(), TaskList{10});
    EXPECT_EQ(Tip(*window_)->ShownDpi(), 1600);
}

TEST_F(DpiPageTest, ResetAsksFirstAndTheSecondAnswerDoesNothing) {
    Make(kAllFlags);
    {
        // Answer 2 declines and 1 agrees. Seen is needed because a reset button that did nothing
        // would also leave the task list empty.
        MessageBoxAnswer no(2);
        C(id::kDpiReset)->Notify(DUI::kEventClick, 0);
        EXPECT_TRUE(no.Seen());
    }
    EXPECT_EQ(Tasks(), TaskList{});
    {
        MessageBoxAnswer yes(1);
        C(id::kDpiReset)->Notify(DUI::kEventClick, 0);
        EXPECT_TRUE(yes.Seen());
    }
    EXPECT_EQ(Tasks(), TaskList{18});
}

TEST_F(DpiPageTest, ApplySendsTheStages) {
    Make(kAllFlags);
    C(id::kApply)->Notify(DUI::kEventClick, 0);
    EXPECT_EQ(Tasks(), TaskList{9});
}

TEST_F(DpiPageTest, AStoredStageBeyondTheCountShowsTheFirst) {
    Make(kAllFlags);
    ASSERT_TRUE(db_.SetConfigInt(1, "dpi_count", 3));
    ASSERT_TRUE(db_.SetConfigInt(1, "dpi_index", 5));
    window_->ShowPage(ui::DeviceMainDlg::PageKind::kDpi, 1);
    // An index out of range in the store falls back to stage 0, whereas lowering the count on the
    // page moves to the last stage left.
    EXPECT_EQ(Get<DUI::DPIControl>(id::kStages)->GetSelectItem(), 0);
    EXPECT_EQ(Get<DUI::DPIControl>(id::kStages)->GetItemCount(), 3);
}

}  // namespace
}  // namespace pointrix::test
