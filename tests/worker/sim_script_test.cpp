#include <gtest/gtest.h>

#include "device/protocol/command_codes.h"
#include "device/sim/sim_script.h"

namespace pointrix::test {
namespace {

using device::SimScriptStep;
using Kind = device::SimScriptStep::Kind;

TEST(SimScript, ReadsEveryStep) {
    const auto script = device::ParseSimScript(
        "# comment\n\nwait 200\nunlink\r\nlink\nbattery 40 1\nbattery 55\n"
        "dpi-stage 2\ndpi-stage 3 4\n  unplug  \nplug\n");
    ASSERT_EQ(script.error, "");
    const std::vector<SimScriptStep> expected = {
        {Kind::kWait, 200, 0, 3},   {Kind::kUnlink, 0, 0, 4},   {Kind::kLink, 0, 0, 5},
        {Kind::kBattery, 40, 1, 6}, {Kind::kBattery, 55, 0, 7}, {Kind::kDpiStage, 2, 0, 8},
        {Kind::kDpiStage, 3, 4, 9}, {Kind::kUnplug, 0, 0, 10},  {Kind::kPlug, 0, 0, 11},
    };
    EXPECT_EQ(script.steps, expected);
}

TEST(SimScript, RefusesWhatIsNotAScript) {
    const char* bad[] = {
        "wait",    "wait -1",     "wait 20x",    "wait 1 2",      "battery 101 0", "battery 50 2",
        "battery", "dpi-stage 0", "dpi-stage 7", "dpi-stage 4 3", "link now",      "jump",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        const auto script = device::ParseSimScript(std::string("wait 1\n") + line + "\n");
        EXPECT_TRUE(script.steps.empty());
        EXPECT_EQ(script.error.rfind("line 2: ", 0), 0u) << script.error;
    }
}

TEST(SimScript, StepsReachTheSimulatedMouse) {
    auto backend = std::make_shared<device::SimulatorBackend>();
    device::SimulatedHotplug hotplug(backend);
    device::SimulatedModel model;
    model.productId = 0x0003;
    auto mouse = hotplug.Plug(model, device::ConnectionMode::kReceiver);
    hotplug.TakeEvents();
    device::SimScriptPlayer player(hotplug, mouse);

    player.Apply({Kind::kUnlink, 0, 0, 1});
    EXPECT_FALSE(mouse->Linked());
    player.Apply({Kind::kDpiStage, 2, 0, 2});
    EXPECT_EQ(mouse->Memory().blocks[device::kCmdWriteDpiStages][0], 0x16);  // stage 2 of 6
    player.Apply({Kind::kUnplug, 0, 0, 3});
    EXPECT_TRUE(mouse->Vanished());
    EXPECT_EQ(hotplug.TakeEvents().size(), 3u);
    player.Apply({Kind::kPlug, 0, 0, 4});
    ASSERT_NE(player.Mouse(), mouse);
    EXPECT_FALSE(player.Mouse()->Vanished());
    EXPECT_FALSE(player.Mouse()->Linked());  // it comes back as it went
    EXPECT_EQ(player.Mouse()->Memory(), mouse->Memory());
    EXPECT_EQ(hotplug.TakeEvents().size(), 3u);
}

}  // namespace
}  // namespace pointrix::test
