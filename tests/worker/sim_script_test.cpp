/*
 * Tests the simulator script from its text to the answers of the simulated mouse. The parser turns
 * lines into numbered steps or an error, and the player applies steps through the simulated
 * hot-plug source. Plugging in again replaces the mouse object, so the tests ask the player for
 * its current mouse instead of keeping the first one. The battery tests read the result the way a
 * host would: they write a request to the configuration interface and decode the reply.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "app/device_catalog.h"
#include "device/protocol/command_codes.h"
#include "device/protocol/frames.h"
#include "device/sim/sim_script.h"
#include "device/sim/simulated_catalog.h"
#include "device/sim/simulator_backend.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

using device::SimScriptStep;
using Kind = device::SimScriptStep::Kind;

TEST(SimScript, ReadsEveryStep) {
    const auto script = device::ParseSimScript(
        "# comment\n\nwait 200\nunlink\r\nlink\nbattery 40 1\nbattery 55\n"
        "dpi-stage 2\ndpi-stage 3 4\n  unplug  \nplug\nfail-writes on\nfail-writes off\n");
    ASSERT_EQ(script.error, "");
    const std::vector<SimScriptStep> expected = {
        {Kind::kWait, 200, 0, 3},      {Kind::kUnlink, 0, 0, 4},      {Kind::kLink, 0, 0, 5},
        {Kind::kBattery, 40, 1, 6},    {Kind::kBattery, 55, 0, 7},    {Kind::kDpiStage, 2, 0, 8},
        {Kind::kDpiStage, 3, 4, 9},    {Kind::kUnplug, 0, 0, 10},     {Kind::kPlug, 0, 0, 11},
        {Kind::kFailWrites, 1, 0, 12}, {Kind::kFailWrites, 0, 0, 13},
    };
    EXPECT_EQ(script.steps, expected);
}

TEST(SimScript, RefusesWhatIsNotAScript) {
    // Numbers are checked for range as well as form: a battery level of 101, a charging flag of 2
    // and the stages 0 and 7 are refused. The second number of dpi-stage is the stage count, so "4
    // 3" fails while "3 4" is accepted above. Extra words after a complete step are errors too.
    const char* bad[] = {
        "wait",         "wait -1", "wait 20x",    "wait 1 2",        "battery 101 0",
        "battery 50 2", "battery", "dpi-stage 0", "dpi-stage 7",     "dpi-stage 4 3",
        "link now",     "jump",    "fail-writes", "fail-writes yes", "fail-writes on off",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        const auto script = device::ParseSimScript(std::string("wait 1\n") + line + "\n");
        // The valid first line must not survive: one bad line empties the whole script, so a
        // caller cannot play half of it.
        EXPECT_TRUE(script.steps.empty());
        EXPECT_EQ(script.error.rfind("line 2: ", 0), 0u) << script.error;
    }
}

TEST(SimScript, StepsReachTheSimulatedMouse) {
    auto backend = std::make_shared<device::SimulatorBackend>();
    device::SimulatedHotplug hotplug(backend);
    device::SimulatedModel model;
    model.productId = 0x0003;
    auto mouse = hotplug.Plug(model, ConnectionMode::kReceiver);
    // Drops the events of the first plug, so that the counts below cover one action each.
    hotplug.TakeEvents();
    device::SimScriptPlayer player(hotplug, mouse);

    const device::Frame write = device::BuildReadFrame(device::kCmdDeviceInfo);
    player.Apply({Kind::kFailWrites, 1, 0, 1});
    EXPECT_LT(mouse->HandleWrite(device::SimInterface::kConfiguration, write.View()), 0);
    player.Apply({Kind::kFailWrites, 0, 0, 1});
    EXPECT_GT(mouse->HandleWrite(device::SimInterface::kConfiguration, write.View()), 0);

    player.Apply({Kind::kUnlink, 0, 0, 1});
    EXPECT_FALSE(mouse->Linked());
    player.Apply({Kind::kDpiStage, 2, 0, 2});
    // The high half of the byte is the stage index from 0 and the low half the stage count: stage
    // 2 of 6 is 1 and 6, hence 0x16. The step works although the mouse is unlinked at this point.
    EXPECT_EQ(mouse->Memory().blocks[device::kCmdWriteDpiStages][0], 0x16);  // stage 2 of 6
    player.Apply({Kind::kUnplug, 0, 0, 3});
    EXPECT_TRUE(mouse->Vanished());
    EXPECT_EQ(hotplug.TakeEvents().size(), 3u);
    player.Apply({Kind::kPlug, 0, 0, 4});
    // The old object stays vanished and the player holds a new one, which takes over the link
    // state and the memory.
    ASSERT_NE(player.Mouse(), mouse);
    EXPECT_FALSE(player.Mouse()->Vanished());
    EXPECT_FALSE(player.Mouse()->Linked());  // it comes back as it went
    EXPECT_EQ(player.Mouse()->Memory(), mouse->Memory());
    EXPECT_EQ(hotplug.TakeEvents().size(), 3u);
}

device::DeviceInfo AskDeviceInfo(device::SimulatedMouse& mouse) {
    const device::Frame frame = device::BuildReadFrame(device::kCmdDeviceInfo);
    EXPECT_GT(mouse.HandleWrite(device::SimInterface::kConfiguration, frame.View()), 0);
    // Reports the step sent on its own (a link report) come first.
    std::vector<std::uint8_t> reply(65, 0);
    // Limited to four reads, so a missing reply fails the test instead of looping forever. The
    // command code is at index 1 of the 65 bytes, which is why decoding skips the first byte.
    for (int i = 0; i < 4; ++i) {
        const int n = mouse.HandleRead(device::SimInterface::kConfiguration, reply, 200);
        EXPECT_EQ(n, 65);
        if (reply[1] == device::kCmdDeviceInfo) {
            break;
        }
    }
    const auto info = device::DecodeDeviceInfo(std::span(reply).subspan(1));
    EXPECT_TRUE(info.has_value());
    // A failed decoding is recorded above; the default value then lets the caller finish its
    // comparisons instead of throwing on an empty optional.
    return info.value_or(device::DeviceInfo{});
}

TEST(SimScript, TheDeviceInformationFollowsTheBatterySteps) {
    auto backend = std::make_shared<device::SimulatorBackend>();
    device::SimulatedHotplug hotplug(backend);
    device::SimulatedModel model;
    model.productId = 0x0003;
    model.batteryLevel = 90;
    device::SimScriptPlayer player(hotplug, hotplug.Plug(model, ConnectionMode::kReceiver));
    struct Step {
        SimScriptStep step;
        int level;  // what the next device information says
        int charging;
    };
    // The steps build on each other, so their order matters. A level of -1 means that nothing is
    // asked, since an unplugged mouse cannot answer. Unlinking gives 0 and 0, but linking again
    // brings back 100 and 1, so the mouse keeps its battery values while out of reach.
    const Step steps[] = {
        {{Kind::kBattery, 40, 1, 1}, 40, 1},
        {{Kind::kBattery, 5, 0, 2}, 5, 0},
        {{Kind::kUnplug, 0, 0, 3}, -1, -1},
        {{Kind::kPlug, 0, 0, 4}, 5, 0},  // the same mouse comes back with its battery
        {{Kind::kBattery, 100, 1, 5}, 100, 1},
        {{Kind::kUnlink, 0, 0, 6}, 0, 0},  // the receiver answers alone
        {{Kind::kLink, 0, 0, 7}, 100, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step.line);
        player.Apply(s.step);
        if (s.level < 0) {
            continue;
        }
        const device::DeviceInfo info = AskDeviceInfo(*player.Mouse());
        EXPECT_EQ(info.batteryLevel, s.level);
        EXPECT_EQ(info.chargingState, s.charging);
    }
}

TEST(SimScript, AModelWithOnlyACableReportsAFullBatteryNotCharging) {
    DeviceCatalog catalog;
    ASSERT_TRUE(catalog.Load(ProductDataDir()));
    struct Case {
        const char* entry;
        int level;
        int charging;
    };
    // The device information has no value for "no battery".
    const Case cases[] = {
        {"vireo", 100, 0},
        {"kestrel_mini", 100, 0},
        {"talon_wireless:cable", 85, 1},
        {"talon_wireless:receiver", 85, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const device::SimulatedEntry resolved = device::ResolveSimulatedEntry(catalog, c.entry);
        // Has to hold before the connection is dereferenced below.
        ASSERT_EQ(resolved.error, "");
        const device::SimulatedModel model =
            device::SimulatedModelFor(catalog, *resolved.connection, std::nullopt);
        device::SimulatedMouse mouse(model, resolved.connection->mode == ConnectionMode::kReceiver
                                                ? ConnectionMode::kReceiver
                                                : ConnectionMode::kCable);
        const device::DeviceInfo info = AskDeviceInfo(mouse);
        EXPECT_EQ(info.batteryLevel, c.level);
        EXPECT_EQ(info.chargingState, c.charging);
    }
}

}  // namespace
}  // namespace pointrix::test
