// The running window on a private session bus: what its objects show, what
// their methods change, what they refuse, and the desktop notices.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <tuple>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "device/protocol/command_codes.h"
#include "device/protocol/frame.h"
#include "device/protocol/frames.h"
#include "device/sim/simulated_catalog.h"
#include "device/sim/simulator_backend.h"
#include "features/performance_options.h"
#include "support/test_http_server.h"
#include "support/test_paths.h"
#include "support/x_session.h"
#include "ui/bus/window_bus_fixture.h"

namespace pointrix::test {
namespace {

// Index of the first change at or after `from` that sets `name` to `value`;
// -1 when there is none.
int FindChange(const std::vector<PropertyChange>& changes, const std::string& name,
               const std::string& value, int from = 0) {
    // A start of -1, the result of an earlier search without a hit, is taken as 0. The start
    // itself is included, so two properties announced in one change can both be found from the
    // same index.
    for (int i = std::max(from, 0); i < static_cast<int>(changes.size()); ++i) {
        for (const auto& [n, v] : changes[static_cast<std::size_t>(i)].values) {
            if (n == name && v == value) {
                return i;
            }
        }
    }
    return -1;
}

std::string Script(const std::filesystem::path& file, const std::string& text) {
    WriteFile(file, text);
    return file.string();
}

TEST_F(WindowOnBus, PropertiesAndSignalsFollowTheSimulatedMouse) {
    // Watching before the window starts, so no change is missed.
    ASSERT_TRUE(client_->Watch(kManager, kManagerInterface));
    // No notification service is on this bus: a low battery must not matter.
    StartWindow({"--sim-script", Script(tmp_ / "steps.txt",
                                        "wait 2500\n"
                                        "dpi-stage 2\n"
                                        "wait 300\n"
                                        "unlink\n"
                                        "wait 300\n"
                                        "link\n"
                                        "wait 600\n"
                                        "battery 40 1\n"
                                        "wait 300\n"
                                        "battery 9 0\n"
                                        "wait 300\n"
                                        "unplug\n"
                                        "wait 1200\n"
                                        "plug\n")});
    EXPECT_EQ(DeviceProperty("Name"), "Pointrix Talon Wireless");
    EXPECT_EQ(DeviceProperty("Model"), "talon_wireless");
    EXPECT_EQ(client_->Property(kService, kManager, kManagerInterface, "Devices"), kTalon);

    const auto& changes = client_->Changes();
    // The first DeviceAdded comes from the start and the second from "plug", the last step of the
    // script. Once both are there, the changes of the earlier steps have been recorded too.
    ASSERT_TRUE(WaitFor(*client_, [&] {
        return std::count(client_->Signals().begin(), client_->Signals().end(),
                          std::string("DeviceAdded ") + kTalon) >= 2;
    })) << WindowLog();
    // Each search begins where the previous one ended, because values repeat: "receiver" is also
    // the link at the start, and only its return after "offline" counts here. The comparisons
    // below then demand that the steps came as separate changes in the order of the script.
    const int stage = FindChange(changes, "DpiStage", "2");
    const int offline = FindChange(changes, "Link", "offline", stage);
    const int back = FindChange(changes, "Link", "receiver", offline);
    const int charging = FindChange(changes, "Charging", "true", back);
    const int low = FindChange(changes, "BatteryLevel", "9", charging);
    EXPECT_GE(stage, 0);
    EXPECT_GT(offline, stage);
    // Online may travel in the same change as Link, so it is searched from the stage change and
    // needs only to exist.
    EXPECT_GE(FindChange(changes, "Online", "false", stage), 0);
    EXPECT_GT(back, offline);
    EXPECT_GT(charging, back);
    EXPECT_GE(FindChange(changes, "BatteryLevel", "40", back), 0);
    EXPECT_GT(low, charging);

    // Pulled out and plugged in again: the object goes and comes back.
    const std::vector<std::string> expected{std::string("DeviceAdded ") + kTalon,
                                            std::string("DeviceRemoved ") + kTalon,
                                            std::string("DeviceAdded ") + kTalon};
    // The whole list is compared, so an extra signal fails too. "unlink" adds no DeviceRemoved:
    // the object stays while the mouse is merely out of reach, and goes only when the receiver is
    // pulled out.
    EXPECT_EQ(client_->Signals(), expected);
    ASSERT_TRUE(WaitFor(*client_, [&] { return DeviceProperty("Online") == "true"; }));
    EXPECT_EQ(client_->Property(kService, kManager, kManagerInterface, "Devices"), kTalon);
}

TEST_F(WindowOnBus, BatteryLowNoticeComesOncePerDischarge) {
    NotificationReceiver notices(bus_->Address());
    ASSERT_TRUE(notices.Ok());
    ASSERT_TRUE(client_->Watch(kManager, kManagerInterface));
    // 15 % raises it; lower readings, charging and a rise to 18 % do not;
    // only a charge above 20 % lets it come again.
    StartWindow({"--sim-script", Script(tmp_ / "battery.txt",
                                        "wait 2500\n"
                                        "battery 30 0\n"
                                        "wait 250\n"
                                        "battery 15 0\n"
                                        "wait 250\n"
                                        "battery 12 0\n"
                                        "wait 250\n"
                                        "battery 12 1\n"
                                        "wait 250\n"
                                        "battery 18 0\n"
                                        "wait 250\n"
                                        "battery 60 1\n"
                                        "wait 250\n"
                                        "battery 14 0\n")});
    ASSERT_TRUE(WaitFor(*client_, [&] {
        // The level and the notice arrive as separate messages in no fixed order, so both are
        // awaited. Waiting for the last scripted level also means that the earlier readings have
        // been seen when the notices are counted.
        return DeviceProperty("BatteryLevel") == "14" && notices.Received().size() >= 2;
    })) << WindowLog();
    const auto received = notices.Received();
    // Collected for the failure message below: it shows which levels and charging states the
    // window announced when the count is wrong.
    std::string levels;
    for (const auto& c : client_->Changes()) {
        for (const auto& [n, v] : c.values) {
            if (n == "BatteryLevel" || n == "Charging") {
                levels += n + "=" + v + " ";
            }
        }
    }
    ASSERT_EQ(received.size(), 2u) << levels;
    EXPECT_EQ(received[0].app, "Pointrix");
    EXPECT_NE(received[0].body.find("Pointrix Talon Wireless"), std::string::npos);
    // Each notice carries the reading that raised it, 15 for the first and 14 after the recharge.
    // This tells a real second notice from a repeated first one.
    EXPECT_NE(received[0].body.find("15"), std::string::npos) << received[0].body;
    EXPECT_NE(received[1].body.find("14"), std::string::npos) << received[1].body;
}

// The product's own files, but its update address on a server of the test's own.
std::filesystem::path ProductWithUpdateServer(const std::filesystem::path& folder,
                                              const std::string& upgradeUrl) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(ProductDataDir())) {
        // Everything but config.xml is linked instead of copied, so the new folder follows the
        // product's data and differs in that one file.
        if (entry.path().filename() != "config.xml") {
            std::filesystem::create_directory_symlink(entry.path(),
                                                      folder / entry.path().filename());
        }
    }
    std::string config = ReadFile(ProductDataDir() / "config.xml");
    const std::string shipped = "<upgrade url=\"https://pointrix.example/\"/>";
    const auto at = config.find(shipped);
    EXPECT_NE(at, std::string::npos);
    // EXPECT_NE records a failure but lets the function go on, so the replacement needs its own
    // guard: replace() with npos as its position would throw.
    if (at != std::string::npos) {
        config.replace(at, shipped.size(), "<upgrade url=\"" + upgradeUrl + "\"/>");
    }
    WriteFile(folder / "config.xml", config);
    return folder;
}

TEST_F(WindowOnBus, ANewerSoftwareVersionFoundAtStartIsAnnouncedOnce) {
    // The shipped program is 1.0.0: only a newer one is announced.
    const struct {
        const char* served;
        std::size_t notices;
    } cases[] = {{"1.0.7", 1}, {"1.0.0", 0}, {"0.9.9", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.served);
        // The previous window is stopped before the new receiver listens, so it neither holds the
        // service name nor sends a notice that would be counted for this case.
        if (window_ != nullptr) {
            window_->Stop();
        }
        // A new server for each case starts with an empty request list, so asked() below can be
        // satisfied only by the window of this case.
        TestHttpServer server;
        ASSERT_TRUE(server.Running());
        TestReply version;
        version.body = c.served;
        server.Serve("/upd/version", version);
        const auto product = ProductWithUpdateServer(tmp_ / ("product-" + std::string(c.served)),
                                                     server.Url("/upd/"));

        NotificationReceiver notices(bus_->Address());
        ASSERT_TRUE(notices.Ok());
        std::vector<std::string> env = Environment();
        // The server listens on the local machine; these entries keep a proxy set in the
        // surrounding environment from taking the request.
        env.insert(env.end(), {"no_proxy=127.0.0.1", "NO_PROXY=127.0.0.1"});
        window_ = std::make_unique<ChildProcess>(
            (BinDir() / "pointrix").string(),
            std::vector<std::string>{"--product-dir", product.string(), "--simulate",
                                     "talon_wireless:receiver"},
            env, tmp_ / "window.log");
        // Needed above all where no notice is due: "at least 0 notices" holds from the start, and
        // only the request shows that the window has looked for a version at all.
        auto asked = [&] {
            for (const TestRequest& request : server.Requests()) {
                if (request.path == "/upd/version") {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(WaitFor(*client_, [&] {
            return asked() && notices.Received().size() >= c.notices &&
                   client_->NameHasOwner(kService);
        })) << WindowLog();
        // Long enough for a notice that should not come, or a second one.
        WaitFor(
            *client_, [&] { return notices.Received().size() > c.notices; }, 1500);
        const auto received = notices.Received();
        // Compared exactly. The wait before it is expected to run out, which is why its result is
        // not used.
        ASSERT_EQ(received.size(), c.notices) << WindowLog();
        if (c.notices == 1) {
            EXPECT_EQ(received[0].app, "Pointrix");
            EXPECT_EQ(received[0].summary, "Software update available");
            EXPECT_EQ(received[0].body, "Pointrix 1.0.7 is available.");
        }
    }
}

// The simulated mouse's memory as the state file keeps it.
device::MouseMemory MouseInStateFile(const std::filesystem::path& file) {
    device::SimulatorState state;
    std::string error;
    EXPECT_TRUE(device::ParseSimulatorState(ReadFile(file), &state, &error)) << error;
    EXPECT_EQ(state.size(), 1u);
    // An empty state gives a blank memory, so the caller reports failed expectations instead of
    // reading past the end of the map.
    return state.empty() ? device::MouseMemory{} : state.begin()->second;
}

// A block of the memory read back as the mouse's reply would carry it.
std::vector<std::uint8_t> AsReply(const std::array<std::uint8_t, 27>& block) {
    // The decoders expect a full reply, with the payload after kReplyPayloadOffset bytes. Those
    // leading bytes are filled with zeros and the 27 stored bytes follow.
    std::vector<std::uint8_t> reply(device::kReplyPayloadOffset, 0);
    reply.insert(reply.end(), block.begin(), block.end());
    return reply;
}

int SensorOfTalon() {
    DeviceCatalog catalog;
    EXPECT_TRUE(catalog.Load(ProductDataDir()));
    // The same catalogue entry that the window simulates is resolved here, so the sensor code
    // matches the mouse whose state file is decoded. DecodeDpiStages needs that code to turn the
    // stored bytes into DPI.
    const auto entry = device::ResolveSimulatedEntry(catalog, "talon_wireless:receiver");
    const auto description =
        ReadDeviceDescription(DescriptionFilePath(ProductDataDir(), entry.model->deviceAttr));
    return device::SimulatedModelFor(catalog, *entry.connection, description).sensorCode;
}

TEST_F(WindowOnBus, MethodsReachTheMouseAndTheStore) {
    const auto stateFile = tmp_ / "mouse.state";
    StartWindow({"--sim-state", stateFile.string()});
    const int sensor = SensorOfTalon();

    // A change is checked in three places: the store as pointrixctl reads it, the property on the
    // bus, and the simulated mouse's memory in the state file. The bus counts stages from 1 while
    // JSON and the decoded block count from 0, so stage 2 is index 1 in both.
    ASSERT_TRUE(CallDevice("SetDpiStageValue", {2, 1500}).ok);
    const auto stored = nlohmann::json::parse(Ctl({"--json", "dpi", "show"}).out);
    const int dpi = stored["stages"][1]["dpi"];
    EXPECT_EQ(dpi, 1500);
    std::string shown;
    // Builds the property's form from the store, the stage values joined by commas without one at
    // the end, so that the two can be compared as text.
    for (const auto& stage : stored["stages"]) {
        shown += (shown.empty() ? "" : ",") + std::to_string(stage["dpi"].get<int>());
    }
    EXPECT_EQ(DeviceProperty("DpiStages"), shown);
    auto mouse = device::DecodeDpiStages(
        AsReply(MouseInStateFile(stateFile).blocks[device::kCmdWriteDpiStages]), sensor);
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->dpi[1], std::optional<int>(dpi));

    // Typed values as the page takes them: kept within the sensor's range.
    ASSERT_TRUE(CallDevice("SetDpiStageValue", {5, 4000000000u}).ok);
    ASSERT_TRUE(CallDevice("SetDpiStageValue", {3, 1}).ok);
    const auto clamped = nlohmann::json::parse(Ctl({"--json", "dpi", "show"}).out);
    EXPECT_EQ(clamped["stages"][4]["dpi"], clamped["range"][1]);
    EXPECT_EQ(clamped["stages"][2]["dpi"], clamped["range"][0]);

    ASSERT_TRUE(CallDevice("SetDpiStage", {4}).ok);
    EXPECT_EQ(DeviceProperty("DpiStage"), "4");
    EXPECT_EQ(nlohmann::json::parse(Ctl({"--json", "dpi", "show"}).out)["current"], 4);
    mouse = device::DecodeDpiStages(
        AsReply(MouseInStateFile(stateFile).blocks[device::kCmdWriteDpiStages]), sensor);
    ASSERT_TRUE(mouse);
    // Stage 4 on the bus is index 3 in the mouse's memory.
    EXPECT_EQ(mouse->index, 3);

    ASSERT_TRUE(CallDevice("SetReportRate", {500}).ok);
    EXPECT_EQ(DeviceProperty("ReportRate"), "500");
    EXPECT_EQ(nlohmann::json::parse(Ctl({"--json", "rate"}).out)["hz"], 500);
    // The memory holds a rate code, not hertz, so the expected code is looked up from the 500 Hz
    // that was asked for.
    EXPECT_EQ(device::DecodeReportRate(
                  AsReply(MouseInStateFile(stateFile).blocks[device::kCmdWriteReportRate])),
              std::optional<int>(features::FindReportRateByHertz(500)->code));

    // Profile 2 still has the factory stages and rate: switching sends them.
    ASSERT_TRUE(CallDevice("SwitchProfile", {2}).ok);
    EXPECT_EQ(DeviceProperty("ActiveProfile"), "2");
    EXPECT_EQ(DeviceProperty("ReportRate"), "1000");
    EXPECT_EQ(device::DecodeReportRate(
                  AsReply(MouseInStateFile(stateFile).blocks[device::kCmdWriteReportRate])),
              std::optional<int>(features::FindReportRateByHertz(1000)->code));
    const auto list = nlohmann::json::parse(Ctl({"--json", "profile", "list"}).out);
    EXPECT_EQ(list[1]["active"], true);

    // Going back must bring 500 Hz again. This shows that the earlier change was stored for
    // profile 1 and that the switch sends the stored value to the mouse.
    ASSERT_TRUE(CallDevice("SwitchProfile", {1}).ok);
    EXPECT_EQ(DeviceProperty("ReportRate"), "500");
    EXPECT_EQ(device::DecodeReportRate(
                  AsReply(MouseInStateFile(stateFile).blocks[device::kCmdWriteReportRate])),
              std::optional<int>(features::FindReportRateByHertz(500)->code));
    ASSERT_TRUE(CallDevice("WriteAll").ok);
    // The mouse holds what the store holds, so reading it back changes nothing.
    ASSERT_TRUE(CallDevice("ReadFromMouse").ok);
    EXPECT_EQ(DeviceProperty("ReportRate"), "500");
    std::string after;
    // Read anew after ReadFromMouse, so the property is compared with what the store holds now and
    // not with the values from before.
    const auto finally = nlohmann::json::parse(Ctl({"--json", "dpi", "show"}).out);
    for (const auto& stage : finally["stages"]) {
        after += (after.empty() ? "" : ",") + std::to_string(stage["dpi"].get<int>());
    }
    EXPECT_EQ(DeviceProperty("DpiStages"), after);
}

TEST_F(WindowOnBus, RefusedCallsReturnNamedErrors) {
    StartWindow();
    const std::string invalid = "io.pointrix.Pointrix1.Error.Invalid";
    // Two kinds of refusal: a value the window cannot use gets the program's own Invalid error,
    // while a wrong argument list or an unknown method gets the standard D-Bus error. The stage
    // numbers 0 and 7 lie just outside the range 1 to 6.
    const struct {
        const char* member;
        std::vector<std::uint32_t> args;
        std::string error;
    } cases[] = {
        {"SwitchProfile", {0}, invalid},
        {"SwitchProfile", {99}, invalid},
        {"SetDpiStage", {0}, invalid},
        {"SetDpiStage", {7}, invalid},
        {"SetDpiStageValue", {9, 800}, invalid},
        {"SetReportRate", {333}, invalid},
        {"SetReportRate", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"SetDpiStageValue", {1}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"NoSuchMethod", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    // The four properties are joined into one text, so a single comparison after the loop shows
    // whether a refused call changed something after all.
    const std::string before = DeviceProperty("DpiStages") + DeviceProperty("ReportRate") +
                               DeviceProperty("ActiveProfile") + DeviceProperty("DpiStage");
    for (const auto& c : cases) {
        const BusCallResult r = CallDevice(c.member, c.args);
        EXPECT_FALSE(r.ok) << c.member;
        EXPECT_EQ(r.errorName, c.error) << c.member << ": " << r.errorMessage;
        EXPECT_FALSE(r.errorMessage.empty()) << c.member;
    }
    EXPECT_EQ(DeviceProperty("DpiStages") + DeviceProperty("ReportRate") +
                  DeviceProperty("ActiveProfile") + DeviceProperty("DpiStage"),
              before);
    // Properties cannot be set.
    EXPECT_FALSE(client_->Call(kService, kTalon, "org.freedesktop.DBus.Properties", "Set").ok);
}

TEST_F(WindowOnBus, AMouseThatIsNotLinkedRefusesWithNotConnected) {
    StartWindow({"--sim-script", Script(tmp_ / "unlink.txt", "wait 1500\nunlink\n")});
    // The calls must wait for the scripted unlink; before it the mouse is still linked and would
    // take them.
    ASSERT_TRUE(WaitFor(*client_, [&] { return DeviceProperty("Link") == "offline"; }))
        << WindowLog();
    for (const char* member : {"WriteAll", "ReadFromMouse"}) {
        const BusCallResult r = CallDevice(member);
        EXPECT_EQ(r.errorName, "io.pointrix.Pointrix1.Error.NotConnected") << member;
    }
    EXPECT_EQ(CallDevice("SetDpiStage", {1}).errorName, "io.pointrix.Pointrix1.Error.NotConnected");
    // -1 stands for "no reading", since 0 would be a real battery level.
    EXPECT_EQ(DeviceProperty("BatteryLevel"), "-1");
}

TEST_F(WindowOnBus, AWriteTheMouseDoesNotConfirmFailsAsWithoutTheWindow) {
    StartWindow({"--sim-script", Script(tmp_ / "refuse.txt", "wait 3000\nfail-writes on\n")});
    const char* kWriteFailed = "io.pointrix.Pointrix1.Error.WriteFailed";
    // Writes are confirmed until the script turns that off; then the call hears so.
    BusCallResult all;
    ASSERT_TRUE(WaitFor(*client_, [&] {
        // The condition itself makes the call and repeats it until one fails. "all" then holds
        // that failing result, which is examined below.
        all = CallDevice("WriteAll");
        return !all.ok;
    })) << WindowLog();
    EXPECT_EQ(all.errorName, kWriteFailed) << all.errorMessage;
    EXPECT_EQ(all.errorMessage, "Pointrix Talon Wireless did not confirm the all write");

    // The two wordings matter: a plain write has only failed to be confirmed, while a setter has
    // changed the store first and says so.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"write", "dpi"}, "Pointrix Talon Wireless did not confirm the dpi write"},
        {{"write"}, "Pointrix Talon Wireless did not confirm the all write"},
        {{"dpi", "set", "2", "1600"}, "stored, but the mouse did not confirm the change"},
        {{"rate", "250"}, "stored, but the mouse did not confirm the change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ProcessResult r = Ctl(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // "refused" would mean that the window turned the command down. Here it was carried out
        // and only the mouse's answer is absent.
        EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
    }
    // The change itself is kept in the store, as without the window.
    EXPECT_EQ(DeviceProperty("ReportRate"), "250");
}

TEST_F(WindowOnBus, AReadTheMouseDoesNotAnswerFailsAsWithoutTheWindow) {
    // The window still shows the mouse online when it stops answering: the read finds out.
    StartWindow({"--sim-script", Script(tmp_ / "silent.txt", "wait 3000\nfail-writes on\n")});
    const std::string kNoAnswer = "Pointrix Talon Wireless did not answer the settings read";
    BusCallResult read;
    // Reads are repeated until the script's step takes effect. The same "fail-writes on" that
    // stops write confirmations leaves this read unanswered too.
    ASSERT_TRUE(WaitFor(*client_, [&] {
        read = CallDevice("ReadFromMouse");
        return !read.ok;
    })) << WindowLog();
    EXPECT_EQ(read.errorName, "io.pointrix.Pointrix1.Error.ReadFailed") << read.errorMessage;
    EXPECT_EQ(read.errorMessage, kNoAnswer);

    const ProcessResult r = Ctl({"read"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(kNoAnswer), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // no stored values shown as if just read
}

// 51 key presses are 102 entries, one more than the mouse takes: a write of
// the profile that binds them sends the rest, and says which button is left
// out, through the window as alone.
TEST_F(WindowOnBus, AButtonLeftOutOfTheWriteFailsAsWithoutTheWindow) {
    // The printed id 1 is the one used by the add and bind commands below.
    ASSERT_EQ(Ctl({"macro", "new", "Long"}).out, "1\n");
    std::vector<std::string> add = {"macro", "add", "1"};
    // Each round adds a press and a release, so 51 rounds give the 102 entries named in the
    // expected message.
    for (int i = 0; i < 51; ++i) {
        add.insert(add.end(), {"down:A", "up:A"});
    }
    ASSERT_EQ(Ctl(add).exitCode, 0);
    ASSERT_EQ(Ctl({"macro", "bind", "3", "1"}).exitCode, 0);  // profile 1 binds it, 2 does not
    const std::string kLeftOut =
        "sent, but button 3 keeps its own function on the mouse: macro 1 has 102 entries, the "
        "mouse takes at most 101";

    // In order: every run starts and ends on profile 1. Alone, only a switch
    // with --apply sends the profile, as the window's switch always does.
    const struct {
        // For example, "write" fails on profile 1, where button 3 has the long macro, and succeeds
        // after the switch to profile 2. "write dpi" succeeds even on profile 1, since it sends no
        // buttons.
        std::vector<std::string> args;
        std::vector<std::string> alone;
        int exitCode;
    } cases[] = {
        {{"write"}, {"write"}, 1},
        {{"write", "buttons"}, {"write", "buttons"}, 1},
        {{"write", "dpi"}, {"write", "dpi"}, 0},
        {{"profile", "switch", "2"}, {"profile", "switch", "2", "--apply"}, 0},
        {{"write"}, {"write"}, 0},
        {{"profile", "switch", "1"}, {"profile", "switch", "1", "--apply"}, 1},
        {{"write", "all"}, {"write", "all"}, 1},
    };
    // These runs must come before StartWindow: with a window running, pointrixctl hands its
    // commands to it and there would be nothing to compare with.
    std::vector<ProcessResult> alone;
    for (const auto& c : cases) {
        alone.push_back(Ctl(c.alone));
    }
    StartWindow();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(alone[i].exitCode, c.exitCode) << alone[i].err;
        // The message must be there exactly when the exit code is 1, so both a failure without it
        // and a success with it are caught.
        EXPECT_EQ(alone[i].err.find(kLeftOut) != std::string::npos, c.exitCode == 1)
            << alone[i].err;
        const ProcessResult r = Ctl(c.args);
        EXPECT_EQ(r.exitCode, alone[i].exitCode) << r.err;
        // Exit code, error text and output must be the same as alone; a caller of pointrixctl
        // should not be able to tell whether a window did the work.
        EXPECT_EQ(r.err, alone[i].err);
        EXPECT_EQ(r.out, alone[i].out);
    }

    // The same rule through direct bus calls. WriteGroup "rate" sends no buttons and succeeds on
    // profile 1. The last switch returns to profile 1 and reports the left-out button, although
    // the profile does become active.
    const struct {
        std::string member;
        std::vector<BusArgument> args;
        bool leftOut;
    } calls[] = {
        {"WriteAll", {}, true},
        {"WriteGroup", {std::string("buttons")}, true},
        {"WriteGroup", {std::string("all")}, true},
        {"WriteGroup", {std::string("rate")}, false},
        {"SwitchProfile", {2u}, false},
        {"SwitchProfile", {1u}, true},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.member);
        const BusCallResult r = client_->Call(kService, kTalon, kDeviceInterface, c.member, c.args);
        EXPECT_EQ(r.ok, !c.leftOut) << r.errorName << ": " << r.errorMessage;
        EXPECT_EQ(r.errorName, c.leftOut ? "io.pointrix.Pointrix1.Error.MacroTooLong" : "");
        EXPECT_EQ(r.errorMessage, c.leftOut ? kLeftOut : "");
    }
    EXPECT_EQ(DeviceProperty("ActiveProfile"), "1") << "the switch itself is made";
}

TEST_F(WindowOnBus, ConnectionNoticesComeOnlyWhenTurnedOn) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "notices on" : "notices off");
        // The old window ends before the option is changed, so the next one starts with the option
        // already set. Notices are off in the first round and on in the second.
        if (window_ != nullptr) {
            window_->Stop();
        }
        ASSERT_EQ(Ctl({"options", "notify", on ? "on" : "off"}).exitCode, 0);
        NotificationReceiver notices(bus_->Address());
        ASSERT_TRUE(notices.Ok());
        StartWindow(
            {"--sim-script", Script(tmp_ / "link.txt", "wait 2000\nunlink\nwait 400\nlink\n")});
        // The link is "receiver" before the script unlinks as well. Without first seeing
        // "offline", the next wait could be satisfied before anything had happened.
        ASSERT_TRUE(WaitFor(*client_, [&] { return DeviceProperty("Link") == "offline"; }));
        ASSERT_TRUE(WaitFor(*client_, [&] {
            // With notices off the count is no condition, as 0 is always reached; the exact
            // comparison below then checks that none came.
            return DeviceProperty("Link") == "receiver" &&
                   notices.Received().size() >= (on ? 2u : 0u);
        })) << WindowLog();
        const auto received = notices.Received();
        ASSERT_EQ(received.size(), on ? 2u : 0u);
        if (on) {
            for (const auto& notice : received) {
                EXPECT_NE(notice.body.find("Pointrix Talon Wireless"), std::string::npos);
            }
            // One notice is for the loss and one for the return, so their summaries must differ.
            EXPECT_NE(received[0].summary, received[1].summary);
        }
    }
}

TEST_F(WindowOnBus, PointrixctlChangesGoThroughTheRunningWindow) {
    const auto stateFile = tmp_ / "mouse.state";
    StartWindow({"--sim-state", stateFile.string()});
    const int sensor = SensorOfTalon();

    // The state file belongs to the mouse that the window simulates. Finding 1600 there shows that
    // the command went through the window and did not merely change the store.
    ProcessResult r = Ctl({"dpi", "set", "2", "1600"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "stage 2: 1600 DPI\n");
    auto mouse = device::DecodeDpiStages(
        AsReply(MouseInStateFile(stateFile).blocks[device::kCmdWriteDpiStages]), sensor);
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->dpi[1], std::optional<int>(1600));
    // "800,1600," is 3 + 1 + 4 + 1 = 9 characters: the untouched first stage, then the new second
    // one.
    EXPECT_EQ(DeviceProperty("DpiStages").substr(0, 9), "800,1600,");

    r = Ctl({"dpi", "set", "4", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A value of 1 is below the range and gets replaced. The command still succeeds, and its
    // output names what was typed.
    EXPECT_NE(r.out.find("(1 typed)"), std::string::npos) << r.out;

    r = Ctl({"dpi", "current", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(DeviceProperty("DpiStage"), "3");
    r = Ctl({"rate", "250"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "250Hz\n");
    EXPECT_EQ(DeviceProperty("ReportRate"), "250");
    EXPECT_EQ(device::DecodeReportRate(
                  AsReply(MouseInStateFile(stateFile).blocks[device::kCmdWriteReportRate])),
              std::optional<int>(features::FindReportRateByHertz(250)->code));
    EXPECT_EQ(Ctl({"write"}).exitCode, 0);

    // read prints the stored settings as it does without a window.
    r = Ctl({"--json", "read"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto read = nlohmann::json::parse(r.out);
    // These are the stored names with indexes from 0: dpi_group1_value belongs to stage 2, and
    // dpi_index 2 is stage 3, both set above.
    EXPECT_EQ(read["dpi_group1_value"], 1600);
    EXPECT_EQ(read["dpi_index"], 2);
    EXPECT_EQ(read["report_rate"], features::FindReportRateByHertz(250)->code);

    r = Ctl({"profile", "switch", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(DeviceProperty("ActiveProfile"), "2");

    // What the window refuses, and what has no method there, changes nothing.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } refused[] = {
        {{"dpi", "set", "9", "800"}, "out of range"},
        {{"dpi", "set", "2", "1600", "#ff0000"}, "colour"},
        {{"profile", "switch", "9"}, "no profile 9"},
        {{"rate", "333"}, "no report rate"},
        {{"dpi", "count", "7"}, "1-6"},
    };
    // Taken after the successful commands and compared after the refused ones, so none of those
    // may have changed the stages, the rate or the active profile.
    const std::string before = DeviceProperty("DpiStages") + DeviceProperty("ReportRate") +
                               DeviceProperty("ActiveProfile");
    for (const auto& c : refused) {
        r = Ctl(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(DeviceProperty("DpiStages") + DeviceProperty("ReportRate") +
                  DeviceProperty("ActiveProfile"),
              before);
}

TEST_F(WindowOnBus, SettersAndGroupWritesGoThroughTheWindowWithTheSameOutput) {
    // The order matters, as each command starts from what the earlier ones left. Stage 4 is made
    // current, then the count drops to 2, which pulls the current stage down to 2. Raising the
    // count to 5 later does not bring stage 4 back.
    const std::vector<std::vector<std::string>> steps = {
        {"--json", "dpi", "set", "2", "1600"},
        {"--json", "dpi", "current", "3"},
        {"--json", "rate", "250"},
        {"dpi", "current", "4"},
        {"dpi", "count", "2"},
        {"--json", "dpi", "count", "5"},
        {"rate", "250"},
        {"rate", "reset"},
        {"rate", "500"},
        {"--json", "rate", "reset"},
        {"--json", "profile", "switch", "1"},
        {"--json", "dpi", "show"},
    };
    auto outputs = [&] {
        std::vector<std::string> out;
        for (const auto& step : steps) {
            const ProcessResult r = Ctl(step);
            // Exit code and output are kept as one text, such as "0 250Hz\n", so one comparison
            // covers both.
            out.push_back(std::to_string(r.exitCode) + " " + r.out);
        }
        return out;
    };
    // First alone, in a data folder and session of its own: no window holds them.
    std::vector<std::string> alone;
    {
        const auto other = tmp_ / "alone";
        for (const char* folder : {"config", "data", "runtime"}) {
            std::filesystem::create_directories(other / folder);
        }
        // The XDG rules want the runtime folder to be accessible to its owner alone.
        chmod((other / "runtime").c_str(), 0700);
        const std::vector<std::string> mine = Environment();
        std::vector<std::string> env{mine[0], "XDG_CONFIG_HOME=" + (other / "config").string(),
                                     "XDG_DATA_HOME=" + (other / "data").string(),
                                     "XDG_RUNTIME_DIR=" + (other / "runtime").string()};
        // The first four entries of Environment() are replaced: entry 0, the bus address, is kept
        // as it is, and the three XDG folders are new. What follows from index 4 on is taken over,
        // so this depends on the order in which Environment() lists them.
        env.insert(env.end(), mine.begin() + 4, mine.end());
        for (const auto& step : steps) {
            // Each step is a process of its own; the state file carries the simulated mouse's
            // memory from one to the next.
            std::vector<std::string> args{"--product-dir", ProductDataDir().string(),
                                          "--simulate",    "talon_wireless:receiver",
                                          "--sim-state",   (other / "mouse.state").string()};
            args.insert(args.end(), step.begin(), step.end());
            const ProcessResult r = RunProcess((BinDir() / "pointrixctl").string(), args, env);
            alone.push_back(std::to_string(r.exitCode) + " " + r.out);
        }
    }
    const auto stateFile = tmp_ / "mouse.state";
    StartWindow({"--sim-state", stateFile.string()});
    const std::vector<std::string> through = outputs();
    ASSERT_EQ(through.size(), alone.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(through[i], alone[i]) << steps[i].back();
        // Equal results alone would also be met by two equal failures, so each step must have
        // ended with exit code 0 too.
        EXPECT_TRUE(through[i].starts_with("0 ")) << through[i];
    }
    EXPECT_EQ(DeviceProperty("DpiStage"), "2");
    const std::string stages = DeviceProperty("DpiStages");
    // Five stages are separated by four commas. The current stage is 2 from the earlier cut, and
    // the rate is 1000 because a reset was the last rate command.
    EXPECT_EQ(std::count(stages.begin(), stages.end(), ','), 4) << stages;
    EXPECT_EQ(DeviceProperty("ReportRate"), "1000");

    // Each group reaches the window's mouse: its state file is written again.
    for (const char* group :
         {"dpi", "dpi-colours", "rate", "sensor", "power", "buttons", "lighting", "all"}) {
        // The file is removed before each group, so finding it afterwards proves a write for this
        // group and not for an earlier one.
        std::filesystem::remove(stateFile);
        const ProcessResult r = Ctl({"write", group});
        EXPECT_EQ(r.exitCode, 0) << group << ": " << r.err;
        EXPECT_EQ(r.out, "") << group;
        EXPECT_TRUE(std::filesystem::exists(stateFile)) << group;
    }
    const BusCallResult bad = client_->Call(kService, kTalon, kDeviceInterface, "WriteGroup",
                                            std::vector<BusArgument>{std::string("everything")});
    EXPECT_EQ(bad.errorName, "io.pointrix.Pointrix1.Error.Invalid");
    EXPECT_NE(bad.errorMessage.find("no settings group"), std::string::npos) << bad.errorMessage;
    EXPECT_EQ(CallDevice("SetDpiStageCount", {0}).errorName, "io.pointrix.Pointrix1.Error.Invalid");
    EXPECT_EQ(CallDevice("SetDpiStageCount", {7}).errorName, "io.pointrix.Pointrix1.Error.Invalid");
}

TEST_F(WindowOnBus, AppProfileRulesAreReadAndChangedThroughTheWindow) {
    ASSERT_TRUE(client_->Watch(kManager, kManagerInterface));
    StartWindow();
    auto rules = [&] {
        // A read that fails gives a text of its own, because an empty string is a valid answer
        // meaning that there are no rules.
        return client_->Property(kService, kTalon, kAppProfilesInterface, "Rules")
            .value_or("<unreadable>");
    };
    auto rulesCall = [&](const std::string& member, const std::vector<BusArgument>& args) {
        return client_->Call(kService, kTalon, kAppProfilesInterface, member, args);
    };
    auto switching = [&] {
        return client_->Property(kService, kManager, kManagerInterface, "AppProfileSwitching")
            .value_or("<unreadable>");
    };
    EXPECT_EQ(rules(), "");
    EXPECT_EQ(switching(), "true");

    BusCallResult r = rulesCall("AddRule", {std::string("nebula-racer"), std::string(""), 2u});
    ASSERT_TRUE(r.ok) << r.errorMessage;
    // The reply is the id of the new rule, which the later calls use to name it.
    EXPECT_EQ(r.reply, "1");
    // pointrixctl hands its changes to the window; its reading keeps to the store.
    ProcessResult ctl =
        Ctl({"app-profile", "add", "StarHauler.exe", "3", "--class", "steam_app_4410"});
    ASSERT_EQ(ctl.exitCode, 0) << ctl.err;
    EXPECT_EQ(ctl.out, "2\n");
    EXPECT_EQ(rules(), "(1|nebula-racer||2|true),(2|StarHauler.exe|steam_app_4410|3|true)");
    ctl = Ctl({"app-profile", "enable", "1", "off"});
    ASSERT_EQ(ctl.exitCode, 0) << ctl.err;
    EXPECT_EQ(rules(), "(1|nebula-racer||2|false),(2|StarHauler.exe|steam_app_4410|3|true)");
    ASSERT_TRUE(rulesCall("EnableRule", {1u, true}).ok);
    // The ids stay with their rules: after rule 2 is removed, rule 1 is still addressed as 1.
    ASSERT_TRUE(rulesCall("RemoveRule", {2u}).ok);
    ASSERT_TRUE(rulesCall("SetRuleProfile", {1u, 4u}).ok);
    EXPECT_EQ(rules(), "(1|nebula-racer||4|true)");
    // The property answers directly, while the change signal may still be on its way, so the
    // announcement gets time to arrive.
    ASSERT_TRUE(WaitFor(*client_, [&] {
        return FindChange(client_->Changes(), "Rules", "(1|nebula-racer||4|true)") >= 0;
    }));
    ctl = Ctl({"app-profile", "profile", "1", "2"});
    ASSERT_EQ(ctl.exitCode, 0) << ctl.err;
    EXPECT_EQ(ctl.out, "");
    EXPECT_EQ(rules(), "(1|nebula-racer||2|true)");
    const auto listed = nlohmann::json::parse(Ctl({"--json", "app-profile", "list"}).out);
    ASSERT_EQ(listed["rules"].size(), 1u);
    EXPECT_EQ(listed["rules"][0]["program"], "nebula-racer");
    EXPECT_EQ(listed["rules"][0]["enabled"], true);
    ASSERT_TRUE(WaitFor(*client_, [&] {
        return FindChange(client_->Changes(), "Rules", "(1|nebula-racer||2|true)") >= 0;
    }));

    // Refused the same way as in the window and on the command line.
    const std::string invalid = "io.pointrix.Pointrix1.Error.Invalid";
    // Each row breaks one condition: a program already named by a rule, a path or an empty text
    // instead of a program name, a line break in the class, or a profile or rule that does not
    // exist. The last three rows have a wrong argument list or an unknown method and get the
    // standard D-Bus errors.
    const struct {
        const char* member;
        std::vector<BusArgument> args;
        std::string error;
        std::string says;
    } cases[] = {
        {"AddRule", {std::string("nebula-racer"), std::string(""), 3u}, invalid, "already names"},
        {"AddRule", {std::string("/usr/bin/racer"), std::string(""), 2u}, invalid, "not a program"},
        {"AddRule", {std::string(""), std::string(""), 2u}, invalid, "not a program"},
        {"AddRule", {std::string("racer"), std::string("a\nb"), 2u}, invalid, "not a window class"},
        {"AddRule", {std::string("racer"), std::string(""), 9u}, invalid, "no profile 9"},
        {"AddRule", {std::string("racer"), std::string(""), 4000000000u}, invalid, "no profile"},
        {"RemoveRule", {7u}, invalid, "no rule 7"},
        {"EnableRule", {7u, false}, invalid, "no rule 7"},
        {"SetRuleProfile", {7u, 2u}, invalid, "no rule 7"},
        {"SetRuleProfile", {1u, 9u}, invalid, "no profile 9"},
        {"SetRuleProfile", {1u, 0u}, invalid, "no profile 0"},
        {"SetRuleProfile", {1u}, "org.freedesktop.DBus.Error.InvalidArgs", "takes (uu)"},
        {"EnableRule", {1u}, "org.freedesktop.DBus.Error.InvalidArgs", "takes (ub)"},
        {"RenameRule", {1u}, "org.freedesktop.DBus.Error.UnknownMethod", "RenameRule"},
    };
    for (const auto& c : cases) {
        r = rulesCall(c.member, c.args);
        EXPECT_FALSE(r.ok) << c.member;
        EXPECT_EQ(r.errorName, c.error) << c.member << ": " << r.errorMessage;
        EXPECT_NE(r.errorMessage.find(c.says), std::string::npos) << r.errorMessage;
    }
    ctl = Ctl({"app-profile", "remove", "7"});
    EXPECT_EQ(ctl.exitCode, 1);
    EXPECT_NE(ctl.err.find("no rule 7"), std::string::npos) << ctl.err;
    ctl = Ctl({"app-profile", "add", "racer", "9"});
    EXPECT_EQ(ctl.exitCode, 1);
    EXPECT_NE(ctl.err.find("no profile 9"), std::string::npos) << ctl.err;
    ctl = Ctl({"app-profile", "profile", "1", "9"});
    EXPECT_EQ(ctl.exitCode, 1);
    EXPECT_NE(ctl.err.find("no profile 9"), std::string::npos) << ctl.err;
    // After the refusals from both the bus and the command line, rule 1 must stand as it was.
    EXPECT_EQ(rules(), "(1|nebula-racer||2|true)");

    // The global option: the window keeps it and says so.
    ctl = Ctl({"app-profile", "switching", "off"});
    ASSERT_EQ(ctl.exitCode, 0) << ctl.err;
    EXPECT_EQ(ctl.out, "off\n");
    EXPECT_EQ(switching(), "false");
    ASSERT_TRUE(WaitFor(*client_, [&] {
        return FindChange(client_->Changes(), "AppProfileSwitching", "false") >= 0;
    }));
    ASSERT_TRUE(client_
                    ->Call(kService, kManager, kManagerInterface, "SetAppProfileSwitching",
                           std::vector<BusArgument>{true})
                    .ok);
    // Switched on over the bus and read by pointrixctl, so both ways must lead to the same stored
    // option.
    EXPECT_EQ(Ctl({"app-profile", "switching"}).out, "on\n");
}

// The window on an X server of the test's own with openbox, its simulated
// mouse online, and windows of the test's own with their own WM_CLASS.
class WindowFollowsFocus : public WindowOnBus {
  protected:
    void SetUp() override {
        WindowOnBus::SetUp();
        // The session must be up before its display is handed to the fixture, and this happens
        // before a test body starts the window, which has to run on this display.
        ASSERT_TRUE(x_.ok()) << x_.error();
        display_ = x_.display();
    }
    std::uint32_t OpenWindow(const std::filesystem::path& program, const std::string& argv0,
                             const std::string& instance, const std::string& cls) {
        // The program stays in windows_ until the test ends, since its destruction stops the
        // process and takes the window away.
        windows_.push_back(
            std::make_unique<TestProgram>(program, std::vector<std::string>{argv0, instance, cls},
                                          std::vector<std::string>{x_.DisplayEnv()}));
        const auto line = windows_.back()->ReadLine(std::chrono::seconds(10));
        // The program prints its window id once it is mapped, so a returned id can be focused at
        // once. No line within 10 seconds gives 0, which the caller must check.
        return line ? static_cast<std::uint32_t>(std::stoul(*line)) : 0;
    }
    void Focus(std::uint32_t window) {
        ASSERT_TRUE(x_.Activate(window));
        // Sending the request does not prove that the focus moved, so the test goes on only when
        // the manager names the window as active. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(x_.WaitActive(window, std::chrono::seconds(10)));
    }

    // Declared before windows_ and therefore destroyed after it, so the programs are stopped while
    // their X server still runs.
    XSession x_{true};
    std::vector<std::unique_ptr<TestProgram>> windows_;
};

TEST_F(WindowFollowsFocus, ARuledProgramInFrontSwitchesTheWindowsProfileAndTheMouseFollows) {
    const auto stateFile = tmp_ / "mouse.state";
    const int sensor = SensorOfTalon();
    // Each profile its own report rate and second stage, so the mouse shows which it got.
    for (const auto& [profile, rate, dpi] :
         {std::tuple{"2", "4", "2400"}, std::tuple{"1", "1", "1600"}}) {
        // Profile 2 is filled first and profile 1 last, so the loop ends with profile 1 active, as
        // the check after the start expects. The rate is given here as the raw code that the
        // mouse's memory holds, not in hertz.
        ASSERT_EQ(Ctl({"profile", "switch", profile}).exitCode, 0);
        ASSERT_EQ(Ctl({"set", "report_rate", rate}).exitCode, 0);
        ASSERT_EQ(Ctl({"dpi", "set", "2", dpi}).exitCode, 0);
    }
    const auto racerProgram = tmp_ / "nebula-racer";
    // The rule goes by program name, so the test window is copied under the name the rule uses.
    // The other window runs from the original file and is matched by no rule.
    std::filesystem::copy_file(TestWindowProgram(), racerProgram);
    std::filesystem::permissions(racerProgram, std::filesystem::perms::owner_all);
    const auto racer = OpenWindow(racerProgram, "nebula-racer", "nebula", "Nebula");
    const auto notes = OpenWindow(TestWindowProgram(), "pointrix_test_window", "notes", "Notes");
    ASSERT_TRUE(racer != 0 && notes != 0);
    // A window without a rule is in front when the program starts, so focusing the racer later is
    // a real change of focus.
    Focus(notes);

    ASSERT_TRUE(client_->Watch(kTalon, kAppProfilesInterface));
    StartWindow({"--sim-state", stateFile.string()});
    ASSERT_EQ(DeviceProperty("ActiveProfile"), "1");
    // The first rule, handed to the running window: it starts following focus.
    const ProcessResult added = Ctl({"app-profile", "add", "nebula-racer", "2"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    // Gives rate code and second stage as one text, "4/2400" for profile 2. A block that cannot be
    // decoded shows "?", so a wait goes on and its failure message stays readable.
    auto mouse = [&] {
        const device::MouseMemory memory = MouseInStateFile(stateFile);
        const auto stages =
            device::DecodeDpiStages(AsReply(memory.blocks[device::kCmdWriteDpiStages]), sensor);
        const std::uint8_t rate = memory.blocks[device::kCmdWriteReportRate][0];
        return std::to_string(rate) + "/" +
               (stages && stages->dpi[1] ? std::to_string(*stages->dpi[1]) : "?");
    };

    Focus(racer);
    ASSERT_TRUE(WaitFor(*client_, [&] { return !client_->Signals().empty(); })) << WindowLog();
    // Program, instance and class are followed by the old profile, the new profile and the id of
    // the rule. Here rule 1 moved the window from profile 1 to 2; the way back below ends in 0, as
    // no rule asked for it.
    EXPECT_EQ(client_->Signals()[0], "Switched nebula-racer nebula Nebula 1 2 1");
    ASSERT_TRUE(WaitFor(
        *client_, [&] { return DeviceProperty("ActiveProfile") == "2" && mouse() == "4/2400"; }))
        << mouse() << "\n"
        << WindowLog();
    EXPECT_EQ(nlohmann::json::parse(Ctl({"--json", "profile", "list"}).out)[1]["active"], true);

    // A window no rule names: the profile from before comes back, and reaches
    // the mouse (as the window holds it: its start read the mouse into it).
    Focus(notes);
    ASSERT_TRUE(WaitFor(*client_, [&] { return client_->Signals().size() >= 2; })) << WindowLog();
    EXPECT_EQ(client_->Signals()[1], "Switched pointrix_test_window notes Notes 2 1 0");
    // Reads the active profile from the store in the same form as mouse(), so the two can be
    // compared directly.
    auto stored = [&] {
        const auto rate = nlohmann::json::parse(Ctl({"--json", "rate"}).out);
        const auto dpi = nlohmann::json::parse(Ctl({"--json", "dpi", "show"}).out);
        return std::to_string(rate["report_rate"].get<int>()) + "/" +
               std::to_string(dpi["stages"][1]["dpi"].get<int>());
    };
    ASSERT_TRUE(WaitFor(*client_, [&] { return DeviceProperty("ActiveProfile") == "1"; }));
    // If the stored values equalled those of profile 2, the next wait would be satisfied by the
    // mouse's old memory and prove nothing.
    ASSERT_NE(stored(), "4/2400");
    ASSERT_TRUE(WaitFor(*client_, [&] { return mouse() == stored(); }))
        << mouse() << " " << stored() << "\n"
        << WindowLog();
    EXPECT_EQ(client_->Signals().size(), 2u);

    // A burst of focus changes, all inside the settling time: one switch.
    for (const auto window : {racer, notes, racer, notes, racer}) {
        ASSERT_TRUE(x_.Activate(window));
    }
    ASSERT_TRUE(x_.WaitActive(racer, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitFor(*client_, [&] { return client_->Signals().size() >= 3; })) << WindowLog();
    EXPECT_EQ(client_->Signals()[2], "Switched nebula-racer nebula Nebula 1 2 1");
    ASSERT_TRUE(WaitFor(*client_, [&] { return mouse() == "4/2400"; })) << mouse();
    // A fourth signal is given a second to show up. Running out of time is the good result, so the
    // return value is not used and the count is checked after it.
    WaitFor(
        *client_, [&] { return client_->Signals().size() > 3; }, 1000);
    EXPECT_EQ(client_->Signals().size(), 3u);

    // The window follows focus itself: pointrixctl's own follower stays out.
    const ProcessResult watch = Ctl({"app-profile", "watch", "--for", "1"});
    EXPECT_EQ(watch.exitCode, 1);
    EXPECT_NE(watch.err.find("window is running"), std::string::npos) << watch.err;
}

TEST_F(WindowOnBus, AWindowWithoutTheBusStillMakesPointrixctlRefuse) {
    // The window is on another bus: this one has nobody to hand changes to.
    PrivateBus other(tmp_ / "other-bus");
    ASSERT_TRUE(other.Ok());
    std::vector<std::string> env = Environment();
    // Entry 0 is the bus address. The rest stays the same, so this window shares the fixture's
    // folders but not its bus.
    env[0] = other.Environment();
    ChildProcess window(
        (BinDir() / "pointrix").string(),
        {"--product-dir", ProductDataDir().string(), "--simulate", "talon_wireless:receiver"}, env,
        tmp_ / "window.log");
    BusClient watcher(other.Address());
    // Waiting on the other bus shows that the window is up there. The command below uses the
    // fixture's bus, finds no service on it and must still notice the window by another way.
    ASSERT_TRUE(WaitFor(watcher, [&] { return watcher.NameHasOwner(kService); }));
    const ProcessResult r = Ctl({"dpi", "current", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("window is running"), std::string::npos) << r.err;
}

// An interface element as a comparable list: methods with their arguments,
// properties, signals.
std::vector<std::string> Shape(const pugi::xml_node& interface) {
    std::vector<std::string> shape;
    for (const pugi::xml_node& member : interface.children()) {
        // Comments and text between the elements are skipped, so layout and remarks in the shipped
        // files do not count as differences.
        if (member.type() != pugi::node_element) {
            continue;
        }
        // An absent attribute gives an empty text, so methods, properties and signals can share
        // one format. The order of the members is kept and counts in the comparison.
        std::string line = std::string(member.name()) + " " + member.attribute("name").value() +
                           " " + member.attribute("type").value() + " " +
                           member.attribute("access").value();
        for (const pugi::xml_node& arg : member.children("arg")) {
            line += std::string(" (") + arg.attribute("name").value() + " " +
                    arg.attribute("type").value() + " " + arg.attribute("direction").value() + ")";
        }
        shape.push_back(line);
    }
    return shape;
}

TEST_F(WindowOnBus, IntrospectionMatchesTheShippedFiles) {
    StartWindow();
    for (const auto& [path, file] :
         {std::pair<std::string, std::string>{kManager, "io.pointrix.Pointrix1.Manager.xml"},
          std::pair<std::string, std::string>{kTalon, "io.pointrix.Pointrix1.Device.xml"},
          std::pair<std::string, std::string>{kTalon, "io.pointrix.Pointrix1.AppProfiles.xml"}}) {
        pugi::xml_document shipped;
        ASSERT_TRUE(shipped.load_file((ProductDataDir() / "dbus" / file).c_str())) << file;
        const pugi::xml_node expected = shipped.child("node").child("interface");
        ASSERT_TRUE(expected) << file;

        const std::optional<std::string> xml = client_->Introspect(kService, path);
        ASSERT_TRUE(xml) << path;
        pugi::xml_document live;
        ASSERT_TRUE(live.load_string(xml->c_str())) << *xml;
        // An object lists several interfaces, and the mouse's object is looked up twice here for
        // two files, so the element is chosen by the name the shipped file gives.
        const pugi::xml_node got = live.child("node").find_child_by_attribute(
            "interface", "name", expected.attribute("name").value());
        ASSERT_TRUE(got) << *xml;
        EXPECT_EQ(Shape(got), Shape(expected)) << path;
        EXPECT_TRUE(live.child("node").find_child_by_attribute("interface", "name",
                                                               "org.freedesktop.DBus.Properties"));
    }
    pugi::xml_document root;
    // A failed introspection becomes an empty text, which does not load as a document and so ends
    // the test here.
    ASSERT_TRUE(root.load_string(client_->Introspect(kService, kManager).value_or("").c_str()));
    EXPECT_TRUE(root.child("node").find_child_by_attribute("node", "name", "device"));
}

TEST_F(WindowOnBus, WithoutABusTheWindowRunsAsBefore) {
    std::vector<std::string> env = Environment();
    // Entry 0, the bus address, is pointed at a socket path that nothing listens on, so the
    // connection attempt must fail.
    env[0] = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (tmp_ / "no-bus").string();
    const auto shot = tmp_ / "shot.png";
    const ProcessResult r =
        RunProcess((BinDir() / "pointrix").string(),
                   {"--product-dir", ProductDataDir().string(), "--simulate",
                    "talon_wireless:receiver", "--page", "1", "--screenshot", shot.string()},
                   env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_FALSE(client_->NameHasOwner(kService));
}

}  // namespace
}  // namespace pointrix::test
