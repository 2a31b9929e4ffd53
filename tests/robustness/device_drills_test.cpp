// Device faults against the simulator, with the settings in a real store: a mouse that does
// not answer, answers late, refuses, answers short, or vanishes in the middle of a write, and
// a receiver whose mouse comes and goes. Operations fail cleanly, nothing is reported as
// success, the store keeps every row, and the registry carries on once the mouse is back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "device/device_operations.h"
#include "device/protocol/command_codes.h"
#include "features/profile_settings.h"
#include "macros/store_snapshot.h"
#include "store/profile_list.h"
#include "support/device_test_support.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

using namespace device;
using Clock = std::chrono::steady_clock;

// A store whose active profile has buttons (one bound to a macro of three parts), lights
// and non-default values, so that a write sends every kind of frame.
class StoredProfile {
  public:
    StoredProfile() {
        std::filesystem::create_directories(dir / "db");
        ok = db.OpenForDevice(dir.path(), "alpha");
        const std::vector<std::string> names = {"Profile 1", "Profile 2"};
        profile = store::InitializeProfileList(db, names, {});
        ok = ok && profile > 0;
        ok = ok && db.SetConfigInt(profile, "dpi_group1_value", 1600) &&
             db.SetConfigInt(profile, "report_rate", 3);
        const int macro = db.CreateMacro("drill");
        std::vector<store::MacroEvent> events;
        for (int i = 0; i < 30; ++i) {
            store::MacroEvent e;
            e.macro_id = macro;
            e.type = i % 3 == 2 ? 1 : 2 + i % 3;
            e.value = i % 3 == 2 ? 15 : 0x41 + i;
            e.record_index = i;
            events.push_back(e);
        }
        ok = ok && db.SaveMacroEvents(events) == 30;
        store::ButtonAssignment bound;
        bound.profile = profile;
        bound.key_code = 3;
        bound.macro_type = 4;
        bound.macro_value = macro;
        bound.macro_value2 = 1;
        bound.macro_desc = "drill";
        ok = ok && db.SaveButtonAssignment(bound) > 0;
        for (int mode = 0; mode < 6; ++mode) {
            store::LightSetting light;
            light.profile = profile;
            light.mode = mode;
            light.brightness = 2;
            ok = ok && db.AddLight(light) > 0;
        }
        ok = ok && db.SetActiveLight(profile, 2);
        settings = LoadDeviceSettings(db, profile);
        macro_ = LoadButtonMacro(db, profile, 3);
        ok = ok && macro_.has_value() && settings.lighting.has_value();
    }

    std::string Rows() const { return StoreSnapshot(db.path()); }
    const std::optional<PendingMacro>& Macro() const { return macro_; }

    TempDir dir;
    store::SettingsDatabase db;
    int profile = 0;
    DeviceSettings settings;
    bool ok = false;

  private:
    std::optional<PendingMacro> macro_;
};

const SensorContext kSensor{17, LookupSensorLimits(17, SensorTableVariant::kRefresh)};

struct WriteOperation {
    const char* name;
    std::function<bool(DeviceManager&, const StoredProfile&)> run;
};

std::vector<WriteOperation> WriteOperations() {
    return {
        {"ReportRate",
         [](DeviceManager& d, const StoredProfile& p) {
             return WriteReportRate(d, p.settings.reportRate);
         }},
        {"DpiStages",
         [](DeviceManager& d, const StoredProfile& p) {
             return WriteDpiStages(d, p.settings.dpi, kSensor);
         }},
        {"DpiColours",
         [](DeviceManager& d, const StoredProfile& p) {
             return WriteDpiColours(d, p.settings.dpiColours);
         }},
        {"Lighting", [](DeviceManager& d,
                        const StoredProfile& p) { return WriteLighting(d, p.settings.lighting); }},
        {"SensorOptions",
         [](DeviceManager& d, const StoredProfile& p) {
             return WriteSensorOptions(d, p.settings.sensor);
         }},
        {"PowerOptions",
         [](DeviceManager& d, const StoredProfile& p) {
             return WritePowerOptions(d, p.settings.power);
         }},
        {"Macro",
         [](DeviceManager& d, const StoredProfile& p) {
             return WriteMacro(d, p.Macro()->buttonCode, p.Macro()->steps);
         }},
        {"ButtonMapWithMacro",
         [](DeviceManager& d, const StoredProfile& p) {
             return WriteButtonMap(d, p.settings.buttons, p.Macro());
         }},
        {"AllSettings",
         [](DeviceManager& d, const StoredProfile& p) {
             return WriteAllSettings(d, p.settings, true, kSensor, p.Macro());
         }},
        {"RestoreDefaults",
         [](DeviceManager& d, const StoredProfile&) { return RestoreDeviceDefaults(d); }},
    };
}

struct Fault {
    const char* name;
    std::function<void(SimulatedMouse&)> set;
    std::function<void(SimulatedMouse&)> clear;  // empty: the mouse is gone for good
    bool slow;                                   // every transaction waits out all its reads
};

std::vector<Fault> Faults() {
    return {
        {"NoReply", [](SimulatedMouse& m) { m.SetAnswering(false); },
         [](SimulatedMouse& m) { m.SetAnswering(true); }, true},
        {"StatusNotZero", [](SimulatedMouse& m) { m.SetReplyStatus(0x05); },
         [](SimulatedMouse& m) { m.SetReplyStatus(0); }, true},
        {"OneByteReplies", [](SimulatedMouse& m) { m.SetReplyLength(1); },
         [](SimulatedMouse& m) { m.SetReplyLength(0); }, true},
        {"WritesFail", [](SimulatedMouse& m) { m.SetFailWrites(true); },
         [](SimulatedMouse& m) { m.SetFailWrites(false); }, false},
        {"VanishesAtTheWrite", [](SimulatedMouse& m) { m.VanishAfterWrites(1); }, {}, false},
    };
}

class WriteUnderFault : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(WriteUnderFault, FailsAndTheStoreKeepsEveryRow) {
    const Fault fault = Faults()[std::get<0>(GetParam())];
    const WriteOperation operation = WriteOperations()[std::get<1>(GetParam())];
    StoredProfile stored;
    ASSERT_TRUE(stored.ok);
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    const std::string rows = stored.Rows();
    const MouseMemory memory = mouse->Memory();

    fault.set(*mouse);
    EXPECT_FALSE(operation.run(rig.devices, stored));
    EXPECT_EQ(stored.Rows(), rows);
    if (fault.clear) {
        // Nothing the mouse turned down or never answered shows up in it later either, and
        // once it answers again the same write goes through.
        fault.clear(*mouse);
        EXPECT_TRUE(operation.run(rig.devices, stored));
    } else {
        EXPECT_TRUE(mouse->Vanished());
        EXPECT_LE(mouse->ReceivedFrames().size(), 2u);  // the device information, the one write
        rig.devices.Refresh();
        EXPECT_FALSE(rig.devices.CurrentDevice().has_value());
        EXPECT_FALSE(operation.run(rig.devices, stored));
    }
    EXPECT_EQ(stored.Rows(), rows);
    static_cast<void>(memory);
}

std::string WriteUnderFaultName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(Faults()[std::get<0>(info.param)].name) + "_" +
           WriteOperations()[std::get<1>(info.param)].name;
}

// Every write once under every fault, except that the slow faults (each transaction waits out
// its fifty reads) meet only single-transaction writes and the full write's first part.
std::vector<std::tuple<int, int>> WriteCases() {
    std::vector<std::tuple<int, int>> cases;
    const auto faults = Faults();
    const auto operations = WriteOperations();
    for (int f = 0; f < static_cast<int>(faults.size()); ++f) {
        for (int o = 0; o < static_cast<int>(operations.size()); ++o) {
            const std::string name = operations[o].name;
            if (faults[f].slow && (name == "Macro" || name == "AllSettings")) {
                continue;
            }
            cases.emplace_back(f, o);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Drills, WriteUnderFault, testing::ValuesIn(WriteCases()),
                         WriteUnderFaultName);

// The mouse goes away after each frame of a full write in turn (the macro's parts first).
TEST(VanishMidWrite, AfterEachFrameTheWriteFailsAndNothingMoreIsSent) {
    StoredProfile stored;
    ASSERT_TRUE(stored.ok);
    std::size_t frames = 0;
    {
        SimulatedRig rig;
        auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        rig.Start(kAlphaModel);
        mouse->ClearReceivedFrames();
        ASSERT_TRUE(WriteAllSettings(rig.devices, stored.settings, true, kSensor, stored.Macro()));
        frames = mouse->ReceivedFrames().size();
    }
    ASSERT_GE(frames, 9u);  // three macro parts, the button map, six more groups
    const std::string rows = stored.Rows();
    for (std::size_t k = 1; k <= frames; ++k) {
        SCOPED_TRACE("gone after frame " + std::to_string(k));
        SimulatedRig rig;
        auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        rig.Start(kAlphaModel);
        mouse->ClearReceivedFrames();
        mouse->VanishAfterWrites(static_cast<int>(k));
        const auto started = Clock::now();
        EXPECT_FALSE(WriteAllSettings(rig.devices, stored.settings, true, kSensor, stored.Macro()));
        EXPECT_EQ(mouse->ReceivedFrames().size(), k);
        // A vanished device fails each remaining write at once instead of waiting for replies.
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(stored.Rows(), rows);
    }
}

// A read of the settings under a fault stores nothing the mouse did not really report.
class ReadUnderFault : public testing::TestWithParam<int> {};

TEST_P(ReadUnderFault, StoresNothingItDidNotGet) {
    StoredProfile stored;
    ASSERT_TRUE(stored.ok);
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    const std::string rows = stored.Rows();
    switch (GetParam()) {
        case 0:
            mouse->SetReplyStatus(0x05);
            break;
        case 1:
            mouse->SetReplyLength(4);  // confirmed, but without any field of a group
            break;
        case 2:
            mouse->VanishAfterWrites(1);  // the start frame is taken, then it is gone
            break;
    }
    const DeviceSettingsReading reading =
        ReadDeviceSettings(rig.devices, kSensor.sensorCode, false);
    EXPECT_FALSE(reading.reportRate || reading.dpi || reading.dpiColours || reading.lighting ||
                 reading.sensor || reading.power);
    EXPECT_TRUE(StoreDeviceSettings(stored.db, stored.profile, reading));
    EXPECT_EQ(stored.Rows(), rows);
}

std::string ReadFaultName(const testing::TestParamInfo<int>& info) {
    const char* const names[] = {"StatusNotZero", "ShortReplies", "Vanishes"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Drills, ReadUnderFault, testing::Values(0, 1, 2), ReadFaultName);

// A reply that comes after the transaction gave up is not taken for the next command's.
TEST(LateReply, ComesTooLateFailsAndDoesNotConfuseTheNextCommand) {
    StoredProfile stored;
    ASSERT_TRUE(stored.ok);
    SimulatedRig rig;
    auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    rig.Start(kAlphaModel);
    const std::string rows = stored.Rows();
    mouse->SetReplyDelay(std::chrono::milliseconds(1800));  // beyond 50 reads of 30 ms
    EXPECT_FALSE(WriteReportRate(rig.devices, 1));
    mouse->SetReplyDelay(std::chrono::milliseconds(1));
    // The write's confirmation turns up while the read waits; the read takes its own reply.
    const auto rate = ReadReportRate(rig.devices);
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(*rate, 1);  // the mouse did take the late-confirmed write
    EXPECT_TRUE(WriteDpiColours(rig.devices, stored.settings.dpiColours));
    EXPECT_EQ(stored.Rows(), rows);
}

// The receiver's mouse drops and links again a hundred times. While it is away nothing is
// sent and every write fails at once; each time it is back the registry finds it again and
// the write goes through. The store never changes.
TEST(ReceiverFlapping, HundredLinksAndDrops) {
    StoredProfile stored;
    ASSERT_TRUE(stored.ok);
    SimulatedRig rig;
    auto receiver = rig.Add(AlphaModel(kAlphaReceiver), ConnectionMode::kReceiver);
    rig.Start(kAlphaModel);
    const std::string rows = stored.Rows();

    // What a caller does with the link reports it polls.
    auto follow = [&rig](bool wantLinked) {
        std::array<std::uint8_t, kNotificationLength> report{};
        for (int poll = 0; poll < 20; ++poll) {
            int model = 0;
            std::size_t length = 0;
            if (!rig.devices.PollNotification(report, &model, &length)) {
                continue;
            }
            const Notification note = DecodeNotification(std::span(report.data(), length));
            if (const auto* link = std::get_if<LinkReport>(&note)) {
                rig.devices.SetLinkState(kAlphaModel, ConnectionMode::kReceiver,
                                         link->linked ? kLinkAnswers : kLinkNoMouse);
                rig.devices.ClearCurrentHandle();
                if (link->linked == wantLinked) {
                    return true;
                }
            }
        }
        return false;
    };

    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        receiver->SetLinked(false);
        ASSERT_TRUE(follow(false));
        EXPECT_FALSE(rig.devices.IsOnline(kAlphaModel));
        receiver->ClearReceivedFrames();
        EXPECT_FALSE(WriteReportRate(rig.devices, round % 4));
        EXPECT_TRUE(receiver->ReceivedFrames().empty());

        receiver->SetLinked(true);
        ASSERT_TRUE(follow(true));
        ASSERT_TRUE(rig.devices.CurrentDevice().has_value());
        EXPECT_TRUE(WriteReportRate(rig.devices, round % 4));
        EXPECT_EQ(receiver->Memory().blocks[kCmdWriteReportRate][0], round % 4);
    }
    EXPECT_EQ(stored.Rows(), rows);
}

}  // namespace
}  // namespace pointrix::test
