// The page with the real device worker and a simulated wired mouse: what
// the mouse reports reaches the page, what the page changes reaches the mouse.
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <memory>

#include "device/protocol/command_codes.h"
#include "device/sim/simulated_mouse.h"
#include "device/sim/simulator_backend.h"
#include "dpi_page_fixture.h"
#include "features/panels/dpi_page/dpi_page.h"
#include "features/panels/dpi_page/dpi_page_ids.h"
#include "localization/lan_text.h"
#include "support/simulated_mouse_window.h"
#include "support/test_paths.h"
#include "ui/dialogs/dpi_msg_dialog.h"
#include "ui/main_window/window_device_session.h"

namespace pointrix::test {
namespace {

namespace id = ui::dpi_page;

// The real worker reads and writes the simulated mouse: it gets more time.
bool WaitFor(const std::function<bool()>& done) {
    return SpinUntil(done, 8000);
}

TEST(DpiPageWorkerTest, StageReportsShowThePopUpAndADragReachesTheMouse) {
    ui::FeaturePages pages;
    pages.dpi = ui::MakeDpiPage();
    SimulatedMouseWindow rig(std::move(pages));
    DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
    std::string error;
    ASSERT_TRUE(rig.Start(&error)) << error;
    ui::DeviceMainDlg& window = rig.window();
    store::SettingsDatabase& db = rig.db();
    auto mouse = rig.mouse();

    // The worker reads the mouse; the page, built when first shown, shows its stages.
    ASSERT_TRUE(WaitFor([&] { return window.SelectedOnline(); }));
    window.SelectPageTab(2);
    auto* stages = window.Get<DUI::DPIControl>(id::kStages);
    ASSERT_NE(stages, nullptr);
    ASSERT_TRUE(
        WaitFor([&] { return stages->GetItemCount() == 6 && stages->GetDPIValue(0) == 400; }));
    auto* tip = dynamic_cast<ui::DPIMsgDlg*>(window.DpiPopup());
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->IsWindowVisible());

    // The mouse's own stage button.
    mouse->EmitDpiStageReport(3, 6);
    ASSERT_TRUE(WaitFor([&] { return stages->GetSelectItem() == 3 && tip->IsWindowVisible(); }));
    EXPECT_EQ(tip->ShownDpi(), 3200);
    EXPECT_EQ(db.GetConfigInt(1, "dpi_index"), 3);

    // A drag of the slider is sent when it is released.
    mouse->ClearReceivedFrames();
    auto* slider = window.Get<DUI::DPISlider>(id::kSlider);
    slider->UserMove(30, false);
    slider->UserMove(60, true);
    EXPECT_EQ(stages->GetDPIValue(3), 6100);
    EXPECT_EQ(db.GetConfigInt(1, "dpi_group3_value"), 6100);
    auto stagesWritten = [&] {
        int writes = 0;
        for (const auto& frame : mouse->ReceivedFrames()) {
            writes += frame.size() > 1 && frame[1] == device::kCmdWriteDpiStages ? 1 : 0;
        }
        return writes;
    };
    EXPECT_TRUE(WaitFor([&] { return stagesWritten() > 0; })) << "the stages reached the mouse";
    Spin(200);
    EXPECT_EQ(stagesWritten(), 1) << "once, when the drag ended";
}

}  // namespace
}  // namespace pointrix::test
