/*
 * Carries out the commands that talk to a mouse: list, show, read, write and reset. Read and write
 * first offer the work to a running window through ThroughWindow; reset and the profile switch are
 * refused while one runs. On their own, these four call OpenDevices, ChooseConnectedModel,
 * RequireMouse and OpenStore in that order, so a missing mouse ends the run before the store is
 * opened. A read goes from the device into the active profile and is printed from the store;
 * WriteGroup sends a profile the other way. Results travel in ctx.exitCode.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "app/session_bus_names.h"
#include "cli/cli_device_session.h"
#include "cli_support.h"
#include "commands.h"
#include "device/device_manager.h"
#include "device/device_operations.h"
#include "device/hidapi_backend.h"
#include "device/protocol/command_codes.h"
#include "device/sim/simulator_backend.h"
#include "exit_codes.h"
#include "feature_session.h"
#include "features/profile_settings.h"
#include "gui_guard.h"
#include "localization/lan_text.h"
#include "model_choice.h"
#include "model_store.h"
#include "platform/folders.h"
#include "platform/trace.h"
#include "simulated_models.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "store_opening.h"

namespace pointrix::cli {

namespace {

namespace fs = std::filesystem;
using device::HidDeviceInfo;

void PrintLine(const std::string& key, const std::string& value) {
    PrintText(key + "\t" + value + "\n");
}

// Identity bytes as they came, with anything unprintable escaped.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // The backslash is escaped too, so a literal \x0a in the data, printed as \x5cx0a, cannot
        // be mistaken for an escaped line feed.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

std::string ModeName(ConnectionMode mode) {
    return mode == ConnectionMode::kReceiver ? "receiver" : "cable";
}

std::string LinkName(int state) {
    switch (state) {
        case device::kLinkAnswers:
            return "online";
        case device::kLinkNoMouse:
            return "no_mouse";
        default:
            return "lost";
    }
}

// A receiver whose information reply says no mouse answers is shown so,
// whatever link state the registry started the record with.
int ShownLinkState(const HidDeviceInfo& r) {
    // Byte 0 holding the command code shows that an information reply is present. Without that
    // test, byte 14 of a record that has no reply would be read as an answer.
    if (r.information[0] == device::kCmdDeviceInfo && r.information[14] == 0) {
        return device::kLinkNoMouse;
    }
    return r.linkState;
}

std::string ReleaseText(std::uint32_t release) {
    char text[16];
    // One byte stands on each side of the point, in hexadecimal: 0x0107 gives 1.07 and 0x1234
    // gives 12.34. Bits above the low sixteen are dropped.
    std::snprintf(text, sizeof text, "%X.%02X", (release >> 8) & 0xFFu, release & 0xFFu);
    return text;
}

// "107" is shown as "1.07": the first character and the last two.
std::string VersionText(const std::string& text) {
    if (text.size() < 3) {
        return text;
    }
    return text.substr(0, 1) + "." + text.substr(text.size() - 2);
}

// Needs s.model from ChooseConnectedModel, as its deviceAttr goes into the store request and the
// description path. The active profile found here becomes s.profile, which the later loads and
// stores work on.
bool OpenStore(CliContext& ctx, DeviceSession& s) {
    const fs::path data = CliDataFolder(ctx, s.product.startup.caption);
    const auto opened = OpenCommandStore(ctx, s.db, s.storeError,
                                         {data, s.model->deviceAttr, &s.current, &s.description,
                                          DescriptionFilePath(s.product.dir, s.model->deviceAttr)},
                                         StoreAccess::kChange);
    if (!opened) {
        return false;
    }
    s.profile = opened->activeProfile;
    // Profile numbers start at 1, so anything lower means there is no active one.
    if (s.profile < 1) {
        Fail(ctx, "the settings database has no profile");
        return false;
    }
    return true;
}

void RunDevices(CliContext& ctx, bool quiet) {
    DeviceSession s;
    if (!OpenDevices(ctx, s)) {
        return;
    }
    const auto records = s.devices.Records();
    // Quiet mode answers by exit code alone and returns before any row or open failure is printed.
    if (quiet) {
        ctx.exitCode = records.empty() ? kExitNoDevice : 0;
        return;
    }
    // An empty list has two meanings. Interfaces that would not open make it a failure; no
    // supported mouse at all is a normal result with exit code 0, printed as [] under --json so
    // the output still parses.
    if (records.empty()) {
        ReportOpenFailures(s);
        if (!s.devices.OpenFailures().empty()) {
            Fail(ctx, "a supported mouse is plugged in but cannot be opened");
            return;
        }
        PrintText(ctx.json ? "[]\n" : "no supported device\n");
        ctx.exitCode = 0;
        return;
    }
    if (ctx.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& r : records) {
            rows.push_back({{"vid", FormatUsbId(r.vendorId)},
                            {"pid", FormatUsbId(r.productId)},
                            {"mode", ModeName(r.connectionMode)},
                            {"link", LinkName(ShownLinkState(r))},
                            {"device_type", r.modelNumber},
                            {"dev_id", Printable(r.identity)},
                            {"product", r.productString}});
        }
        PrintJson(rows);
    } else {
        for (const auto& r : records) {
            PrintText(FormatUsbId(r.vendorId) + ":" + FormatUsbId(r.productId) + "\t" +
                      ModeName(r.connectionMode) + "\t" + LinkName(ShownLinkState(r)) + "\t" +
                      std::to_string(r.modelNumber) + "\t" + Printable(r.identity) + "\t" +
                      r.productString + "\n");
        }
    }
    // Some interfaces can fail while others open; their lines go to stderr and change neither the
    // rows nor the exit code.
    ReportOpenFailures(s);
    ctx.exitCode = 0;
}

void RunInfo(CliContext& ctx) {
    DeviceSession s;
    if (!OpenDevices(ctx, s) || !ChooseConnectedModel(ctx, s)) {
        return;
    }
    const auto current = s.devices.CurrentDevice();
    // RequireMouse is called just for its message, since without a current device it fails at its
    // first test. It is not used for the normal path because it refuses a receiver with no linked
    // mouse, which this command still shows, with link "no_mouse".
    if (!current) {
        RequireMouse(ctx, s);  // says why
        return;
    }
    const auto info = device::CurrentDeviceInfo(s.devices);
    if (!info) {
        Fail(ctx, s.model->name + " does not answer");
        return;
    }
    if (ctx.json) {
        PrintJson({{"device_type", s.model->modelNumber},
                   {"device_attr", s.model->deviceAttr},
                   {"name", s.model->name},
                   {"mode", ModeName(current->connectionMode)},
                   {"dev_id", Printable(info->identity)},
                   {"sensor", info->sensorCode},
                   {"rate_capability", info->rateLevel},
                   {"battery", info->batteryLevel},
                   {"charging", info->chargingState},
                   {"link", info->linkFlag != 0 ? "online" : "no_mouse"},
                   {"firmware", ReleaseText(current->releaseNumber)}});
    } else {
        PrintLine("model", std::to_string(s.model->modelNumber) + " " + s.model->name);
        PrintLine("mode", ModeName(current->connectionMode));
        PrintLine("identity", Printable(info->identity));
        PrintLine("sensor", std::to_string(info->sensorCode));
        PrintLine("rate_capability", std::to_string(info->rateLevel));
        PrintLine("battery", std::to_string(info->batteryLevel));
        PrintLine("charging", std::to_string(info->chargingState));
        PrintLine("link", std::to_string(info->linkFlag));
        PrintLine("firmware", ReleaseText(current->releaseNumber));
    }
    ctx.exitCode = 0;
}

// The stored values of the groups a read brings in, as key and decimal text.
std::vector<std::pair<std::string, std::string>> StoredSettings(const store::SettingsDatabase& db,
                                                                int profile) {
    std::vector<std::pair<std::string, std::string>> rows;
    auto add = [&](const std::string& key) {
        // The 0 is the fallback for a key the profile lacks, so such a key is still listed.
        rows.emplace_back(key, std::to_string(db.GetConfigInt(profile, key, 0)));
    };
    add("report_rate");
    add("report_rate_wireless");
    add("dpi_count");
    add("dpi_index");
    for (int i = 0; i < device::kSentDpiStages; ++i) {
        add("dpi_group" + std::to_string(i) + "_value");
    }
    for (int i = 0; i < device::kSentDpiStages; ++i) {
        add("dpi_group" + std::to_string(i) + "_rgb");
    }
    add("liftoff_height");
    add("sensor_flag");
    add("sleep_light");
    add("move_wakeup");
    add("move_closelight");
    add("button_respondtime");
    if (const auto light = device::LoadActiveLighting(db, profile)) {
        rows.emplace_back("light_mode", std::to_string(light->mode));
        rows.emplace_back("light_brightness", std::to_string(light->brightness));
        rows.emplace_back("light_speed", std::to_string(light->speed));
    }
    return rows;
}

void PrintSettings(const CliContext& ctx,
                   const std::vector<std::pair<std::string, std::string>>& rows) {
    if (ctx.json) {
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [key, value] : rows) {
            // Values that parse as numbers become JSON numbers and the others stay strings: "800"
            // is printed as 800. The JSON object sorts its keys, so their order differs from the
            // text rows.
            int number = 0;
            j[key] =
                ParseStrictNumber(value, number) ? nlohmann::json(number) : nlohmann::json(value);
        }
        PrintJson(j);
    } else {
        for (const auto& [key, value] : rows) {
            PrintLine(key, value);
        }
    }
}

// read and write all through the running window: it reads or sends the
// model it shows, with its own worker; the store shows the outcome.
bool ThroughWindow(CliContext& ctx, const char* method, bool printStored,
                   const std::vector<WindowArgument>& args = {}) {
    // True means the command is settled, whether it worked or not; only kAlone returns false and
    // lets the caller open the device itself. After true the caller must look at ctx.exitCode,
    // because a failed call must not be followed by a second attempt beside the window.
    std::unique_ptr<WindowBus> window;
    const WindowRoute route = RouteToWindow(ctx, window);
    if (route == WindowRoute::kAlone) {
        return false;
    }
    FeatureSession s;
    if (route == WindowRoute::kThroughWindow && OpenFeatureSession(ctx, s, false) &&
        CallWindowAt(ctx, *window, bus::DeviceObjectPath(s.model->deviceAttr),
                     bus::kDeviceInterface, method, args)) {
        if (printStored) {
            PrintSettings(ctx, StoredSettings(s.db, s.profile));
        }
        ctx.exitCode = 0;
    }
    return true;
}

void RunRead(CliContext& ctx) {
    if (ThroughWindow(ctx, "ReadFromMouse", true)) {
        return;
    }
    DeviceSession s;
    if (!OpenDevices(ctx, s) || !ChooseConnectedModel(ctx, s) || !RequireMouse(ctx, s) ||
        !OpenStore(ctx, s)) {
        return;
    }
    const bool receiver = s.devices.ConnectionKind() == ConnectionMode::kReceiver;
    bool stored = false;
    const auto reading = device::ReadDeviceSettingsIntoProfile(
        s.devices, s.db, s.profile, s.sensor.sensorCode, receiver, &stored);
    if (!reading.AnySetting()) {
        Fail(ctx, s.model->name + " did not answer the settings read");
        return;
    }
    if (!stored) {
        Fail(ctx, "the settings read could not be stored in " + s.db.path().string());
        return;
    }
    // Printed from the store and not from the reading, so groups that did not answer show the
    // values that were kept.
    auto rows = StoredSettings(s.db, s.profile);
    if (reading.receiverVersion) {
        rows.emplace_back("receiver_version", VersionText(*reading.receiverVersion));
    }
    PrintSettings(ctx, rows);
    // A partial read still succeeds. Each silent group gets a line on stderr, which leaves stdout
    // to the settings alone.
    auto missing = [&](bool got, const char* group) {
        if (!got) {
            const std::string line = std::string("pointrixctl: ") + group +
                                     " not answered; the stored values are kept\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
    };
    missing(reading.reportRate.has_value(), "report rate");
    missing(reading.dpi.has_value(), "DPI stages");
    missing(reading.dpiColours.has_value(), "DPI colours");
    missing(reading.lighting.has_value(), "lighting");
    missing(reading.sensor.has_value(), "sensor options");
    missing(reading.power.has_value(), "power options");
    ctx.exitCode = 0;
}

bool SendBoundMacros(DeviceSession& s) {
    bool ok = true;
    for (const auto& macro : device::LoadBoundMacros(s.db, s.profile)) {
        // WriteMacro stands to the left of && so that one unconfirmed macro does not keep the rest
        // from being sent; with ok first, the call would be skipped after a failure.
        ok = device::WriteMacro(s.devices, macro.buttonCode, macro.steps) && ok;
    }
    return ok;
}

void WriteGroup(CliContext& ctx, DeviceSession& s, const std::string& group);

void RunWrite(CliContext& ctx, const std::string& group) {
    if (group == "all" ? ThroughWindow(ctx, "WriteAll", false)
                       : ThroughWindow(ctx, "WriteGroup", false, {group})) {
        // ThroughWindow also returns true after a failure, so the exit code decides whether a
        // result is printed.
        if (ctx.exitCode == 0) {
            PrintChange(ctx, {{"written", group}}, "");
        }
        return;
    }
    DeviceSession s;
    if (!OpenDevices(ctx, s) || !ChooseConnectedModel(ctx, s) || !RequireMouse(ctx, s) ||
        !OpenStore(ctx, s)) {
        return;
    }
    WriteGroup(ctx, s, group);
    if (ctx.exitCode == 0) {
        PrintChange(ctx, {{"written", group}}, "");
    }
}

// Sends one named group, or all of them, from the profile in s.profile. Success is left in
// ctx.exitCode without a message, so that RunWrite and SwitchProfileAndWrite can each print their
// own outcome. s.sensor is used for the DPI limits, so RequireMouse must have succeeded before.
void WriteGroup(CliContext& ctx, DeviceSession& s, const std::string& group) {
    const auto settings = device::LoadDeviceSettings(s.db, s.profile);
    bool ok = false;
    if (group == "all") {
        // The macros go out first, and their result is held apart: a failed macro does not stop
        // the settings write, yet still makes the whole write count as unconfirmed.
        const bool macros = SendBoundMacros(s);
        ok = device::WriteAllSettings(s.devices, settings, s.current.lighting, s.sensor) && macros;
    } else if (group == "buttons") {
        const bool macros = SendBoundMacros(s);
        ok = device::WriteButtonMap(s.devices, settings.buttons) && macros;
    } else if (group == "dpi") {
        ok = device::WriteDpiStages(s.devices, settings.dpi, s.sensor);
    } else if (group == "dpi-colours") {
        ok = device::WriteDpiColours(s.devices, settings.dpiColours);
    } else if (group == "rate") {
        ok = device::WriteReportRate(s.devices, settings.reportRate);
    } else if (group == "sensor") {
        ok = device::WriteSensorOptions(s.devices, settings.sensor);
    } else if (group == "power") {
        ok = device::WritePowerOptions(s.devices, settings.power);
    } else if (group == "lighting") {
        // Two separate reasons to send nothing: the model has no lighting, or the profile has no
        // row for its lighting mode. Both return before WriteLighting, so neither is reported as a
        // missing confirmation.
        if (!s.current.lighting) {
            Fail(ctx, s.model->name + " has no lighting");
            return;
        }
        if (!settings.lighting) {
            Fail(ctx, "the active profile has no lighting row for its lighting mode; nothing sent");
            return;
        }
        ok = device::WriteLighting(s.devices, settings.lighting);
    }
    if (!ok) {
        Fail(ctx, s.model->name + " did not confirm the " + group + " write");
        return;
    }
    // A confirmed write can still be incomplete: macros listed in leftOut as oversized turn it
    // into a failure, although the rest was sent. Just these two groups send macros, so the others
    // ignore the list.
    if ((group == "all" || group == "buttons") && !settings.leftOut.empty()) {
        Fail(ctx, "sent, but " + device::OversizedMacroText(settings.leftOut));
        return;
    }
    ctx.exitCode = 0;
}

void RunReset(CliContext& ctx) {
    // Unlike read and write, a reset is not handed to a running window; it stops here before a
    // device is opened.
    if (RefuseWhileGuiRuns(ctx)) {
        return;
    }
    DeviceSession s;
    if (!OpenDevices(ctx, s) || !ChooseConnectedModel(ctx, s) || !RequireMouse(ctx, s) ||
        !OpenStore(ctx, s)) {
        return;
    }
    // The mouse is reset first and its answer kept until the stored copy has been handled; a
    // missing confirmation is then reported ahead of a store failure.
    const bool confirmed = device::RestoreDeviceDefaults(s.devices);
    // The program's own copy goes back to the factory state as well.
    const bool stored = s.db.RunInTransaction([&] {
        bool ok = true;
        // Button assignments are deleted for profiles 1 to 5, while the factory values below go to
        // the active profile alone. Each call stands before && so that an earlier failure does not
        // skip it.
        for (int profile = 1; profile <= 5; ++profile) {
            ok = s.db.DeleteButtonAssignments(profile) && ok;
        }
        if (s.description) {
            ok = store::ApplyFactoryValues(s.db, s.profile, FactoryResetValues(*s.description)) &&
                 ok;
        }
        return ok;
    });
    if (!confirmed) {
        Fail(ctx, s.model->name + " did not confirm the factory reset");
        return;
    }
    if (!stored) {
        Fail(ctx, "the stored settings could not be reset in " + s.db.path().string());
        return;
    }
    PrintChange(ctx, {{"written", "factory"}}, "");
    ctx.exitCode = 0;
}

}  // namespace

void SwitchProfileAndWrite(CliContext& ctx, int index) {
    if (RefuseWhileGuiRuns(ctx)) {
        return;
    }
    DeviceSession s;
    if (!OpenDevices(ctx, s) || !ChooseConnectedModel(ctx, s) || !RequireMouse(ctx, s) ||
        !OpenStore(ctx, s)) {
        return;
    }
    bool found = false;
    const bool switched = s.db.RunInTransaction([&] {
        std::vector<store::ProfileInfo> profiles;
        s.db.LoadProfiles(profiles);
        for (const auto& p : profiles) {
            found = found || p.profile == index;
        }
        // Testing found first keeps an unknown number from being stored. The active profile is
        // read back after setting, and the switch counts only if the store then reports index.
        return found && s.db.SetActiveProfile(index) && s.db.GetActiveProfile() == index;
    });
    if (!found) {
        Fail(ctx, "no profile " + std::to_string(index) + " (see pointrixctl profile list)");
        return;
    }
    if (!switched) {
        Fail(ctx, "cannot switch to profile " + std::to_string(index) + ": " + s.storeError);
        return;
    }
    // As the window's switch: the whole new profile goes to the mouse.
    s.profile = index;
    // WriteGroup loads from s.profile, which OpenStore had set to the previously active one. The
    // switch is already stored here, so a failed write leaves index as the active profile.
    WriteGroup(ctx, s, "all");
    if (ctx.exitCode == 0) {
        PrintChange(ctx, {{"profile", index}}, "");
    }
}

void RegisterDeviceCommands(CLI::App& app, CliContext& ctx) {
    auto* devices = app.add_subcommand("devices", "List the opened mouse interfaces");
    // CLI11 writes to the bound variable during the parse, after this function has returned. The
    // shared pointer copied into the callback keeps it alive until then; a plain local would
    // dangle. The same holds for group below.
    auto quiet = std::make_shared<bool>(false);
    devices->add_flag("--quiet", *quiet,
                      "Print nothing; exit 0 when a supported mouse is present, 3 when none");
    devices->callback([&ctx, quiet] { RunDevices(ctx, *quiet); });

    app.add_subcommand("info", "Show the mouse's device information")->callback([&ctx] {
        RunInfo(ctx);
    });
    app.add_subcommand("read", "Read the mouse's settings into the active profile")
        ->callback([&ctx] { RunRead(ctx); });

    auto* write = app.add_subcommand("write", "Send the active profile's settings to the mouse");
    auto group = std::make_shared<std::string>("all");
    // IsMember rejects other names during the parse, so WriteGroup meets only names it has a
    // branch for. Without an argument the group stays "all".
    write
        ->add_option("group", *group,
                     "all, buttons, dpi, dpi-colours, rate, sensor, power or lighting")
        ->check(CLI::IsMember(
            {"all", "buttons", "dpi", "dpi-colours", "rate", "sensor", "power", "lighting"}));
    write->callback([&ctx, group] { RunWrite(ctx, *group); });

    app.add_subcommand("reset", "Restore the mouse's factory settings")->callback([&ctx] {
        RunReset(ctx);
    });
}

}  // namespace pointrix::cli
