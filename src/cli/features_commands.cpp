/*
 * Carries out the commands for buttons, DPI stages, report rate, sensor, power, lighting and
 * application options. A changing command opens a session, checks its words, opens the mouse if
 * --apply was given, and hands its steps to RunChanges, which stores them in one transaction and
 * then sends the resulting writes. Some DPI and rate commands can instead pass the change to the
 * running window and read the result back from the store. The exit code becomes 0 at the end of a
 * successful run, so an early return leaves the failure standing. RegisterFeatureCommands binds
 * all this to the command line.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "commands.h"
#include "feature_session.h"
#include "features/app_options.h"
#include "features/button_functions.h"
#include "features/device_values.h"
#include "features/dpi_stages.h"
#include "features/lighting.h"
#include "features/performance_options.h"
#include "features/profile_settings.h"
#include "gui_guard.h"
#include "platform/folders.h"
#include "platform/linux/desktop_mouse_settings.h"
#include "platform/linux/xdg_autostart.h"

namespace pointrix::cli {

namespace {

using features::ChangeStatus;
using features::FeatureChange;

// Reads a whole word as a decimal number: "-12" gives -12 and "007" gives 7, while "", "-", "+5"
// and "5 " give nothing. The limit of nine characters, minus sign included, keeps the value below
// 1,000,000,000, so the multiplication cannot overflow an int.
std::optional<int> ParseInt(const std::string& text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
}

// Matches exactly and in lower case; "On", "1" or an empty word give nothing. Callers also use the
// result as a plain test of whether a word is a valid switch value.
std::optional<bool> ParseOnOff(const std::string& text) {
    if (text == "on") {
        return true;
    }
    if (text == "off") {
        return false;
    }
    return std::nullopt;
}

// A command-line word as a JSON field name: snake_case.
std::string JsonName(std::string_view word) {
    // "motion-sync" becomes "motion_sync".
    std::string name(word);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Options every changing command takes.
struct ChangeOptions {
    bool apply = false;
};

// The flag is bound to the field inside the shared object, not to the pointer. The command's
// callback therefore has to hold a copy of the pointer, or the field would be gone by the time the
// command line is parsed.
void AddApply(CLI::App* command, const std::shared_ptr<ChangeOptions>& options) {
    command->add_flag("--apply", options->apply, "Also send the change to the mouse");
}

// A change run: the device first when asked for (so a missing mouse leaves
// everything as it was), then every step in one transaction, then the
// writes the steps asked for, each once, in order.
using ChangeStep = std::function<FeatureChange()>;

// The caller must already have opened the device when apply is set, as it is used here without a
// check. True means stored and, if asked for, sent as well. False after the transaction has
// succeeded means that the store keeps the change although the mouse may not have it.
bool RunChanges(CliContext& ctx, FeatureSession& s, bool apply, ApplyDevice* device,
                const std::vector<ChangeStep>& steps, std::vector<device::Task> extraTasks = {},
                features::MacroHandOver* handOver = nullptr) {
    std::vector<device::Task> tasks;
    std::string error;
    // An earlier complaint of the store must not be reported as the reason for a failure in this
    // run.
    s.storeError.clear();
    // A refused step returns false at once, so the later steps do not run and the transaction as a
    // whole is reported as not stored. A step with nothing to send answers kNone and adds no
    // write.
    const bool stored = s.db.RunInTransaction([&] {
        for (const ChangeStep& step : steps) {
            const FeatureChange change = step();
            if (!change.Accepted()) {
                // The store's own reason (a missing row, a locked file) says more.
                error = change.status == ChangeStatus::kStoreFailed && !s.storeError.empty()
                            ? s.storeError
                            : change.error;
                return false;
            }
            if (change.task != device::Task::kNone) {
                tasks.push_back(change.task);
            }
        }
        return true;
    });
    if (!stored) {
        Fail(ctx, error.empty() ? "the settings store did not take the change" : error);
        return false;
    }
    // Extra writes go behind those the steps asked for, so a caller can rely on that order.
    tasks.insert(tasks.end(), extraTasks.begin(), extraTasks.end());
    if (!apply) {
        return true;
    }
    std::set<device::Task> sent;
    for (const device::Task task : tasks) {
        // Several steps may ask for the same write. Tasks A, B, A are sent as A, B: one write is
        // enough, since the transaction is complete and the store already holds the result of all
        // steps.
        if (!sent.insert(task).second) {
            continue;
        }
        // A macro bound by this change goes out before the button map.
        if (!features::RunWriteTask(task, *device->devices, s.db, s.profile, device->sensor,
                                    handOver)) {
            // The store is not rolled back here, and the message says so; repeating the command
            // with the mouse awake is a valid next attempt.
            Fail(ctx, "stored, but the mouse did not confirm the change");
            return false;
        }
        if (task == device::Task::kWriteButtons) {
            std::vector<device::OversizedMacroButton> leftOut;
            // The rows are loaded again just to collect the buttons whose macros are too large.
            // One such button anywhere in the profile makes the command fail, even if this change
            // did not touch it.
            device::LoadButtonRows(s.db, s.profile, &leftOut);
            if (!leftOut.empty()) {
                Fail(ctx, "stored, but " + device::OversizedMacroText(leftOut));
                return false;
            }
        }
    }
    return true;
}

// Opens the session and then, with apply, the mouse. The order matters because the mouse is looked
// up by the session's model. Without apply the device stays as the caller made it, empty.
bool Open(CliContext& ctx, FeatureSession& s, bool change, bool apply, ApplyDevice& device) {
    if (!OpenFeatureSession(ctx, s, change)) {
        return false;
    }
    return !apply || OpenApplyDevice(ctx, s, device);
}

// --- buttons ---

nlohmann::json ButtonRow(const features::ButtonListEntry& b) {
    // A button without a stored assignment shows the word "default", which the set command accepts
    // as well.
    return {{"code", b.code},
            {"name", b.name},
            {"description", b.description},
            {"function",
             b.assignment ? features::ButtonFunctionText(*b.assignment) : std::string("default")}};
}

void RunButtonList(CliContext& ctx) {
    FeatureSession s;
    if (!OpenFeatureSession(ctx, s, false)) {
        return;
    }
    // The list is built from the model's buttons together with the active profile's assignments,
    // so both output forms show the same entries in the same order.
    const auto list = features::DescribeButtons(s.db, s.profile, s.device.buttons);
    if (ctx.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& b : list) {
            rows.push_back(ButtonRow(b));
        }
        PrintJson(rows);
    } else {
        for (const auto& b : list) {
            PrintText(std::to_string(b.code) + "\t" + TabField(b.name) + "\t" +
                      TabField(b.description) + "\t" +
                      (b.assignment ? features::ButtonFunctionText(*b.assignment) : "default") +
                      "\n");
        }
    }
    ctx.exitCode = 0;
}

// Checks the code, then the text of the function, then the function against the store, and only
// then opens the mouse and stores. A mistyped word is thus reported without a mouse being needed,
// and before anything has changed.
void RunButtonSet(CliContext& ctx, const std::string& codeText, const std::string& functionText,
                  bool apply) {
    FeatureSession s;
    if (!OpenFeatureSession(ctx, s, true)) {
        return;
    }
    const std::optional<int> code = ParseInt(codeText);
    bool known = false;
    for (const auto& b : s.device.buttons) {
        // A word that is not a number leaves code empty, so it matches no button and ends in the
        // same message as an unknown code.
        known = known || (code && b.code == *code);
    }
    if (!code || !known) {
        Fail(ctx, "no button with code " + codeText + " on the " + s.model->name +
                      " (see pointrixctl button list)");
        return;
    }
    std::string error;
    const auto parsed = features::ParseButtonFunctionText(functionText, &error);
    if (!parsed) {
        Fail(ctx, error);
        return;
    }
    // The protected button refuses a new function but accepts "default", since that cannot take
    // its own function away.
    if (!parsed->restoreDefault && *code == features::kProtectedButtonCode) {
        Fail(ctx, "button code 0 always keeps its function");
        return;
    }
    if (!parsed->restoreDefault) {
        // This check gets the store as well as the parsed function, because well-formed text may
        // still name something the store has to confirm. Restoring the default has no function to
        // check.
        if (auto invalid = features::ValidateButtonFunction(s.db, parsed->function)) {
            Fail(ctx, *invalid);
            return;
        }
    }
    ApplyDevice device;
    if (apply && !OpenApplyDevice(ctx, s, device)) {
        return;
    }
    const int profile = s.profile;
    // Filled by the step when it assigns the function and read afterwards when the button map is
    // sent. Both must see the same object, so it lives here for the whole run.
    features::MacroHandOver handOver;
    const ChangeStep step = [&]() {
        if (parsed->restoreDefault) {
            return features::ResetButton(s.db, profile, *code);
        }
        return features::AssignButtonFunction(s.db, profile, *code, parsed->function, &handOver);
    };
    if (!RunChanges(ctx, s, apply, &device, {step}, {}, &handOver)) {
        return;
    }
    // Without --apply an oversized macro has not been noticed yet. Here it is just a warning, and
    // just for the button being set, because the assignment itself was stored.
    std::vector<device::OversizedMacroButton> leftOut;
    device::LoadButtonRows(s.db, s.profile, &leftOut);
    for (const auto& button : leftOut) {
        if (button.buttonCode == *code) {
            Warn("stored, but " + device::OversizedMacroText(button));
        }
    }
    // The printed row is read back from the store, so it shows what was kept and not what was
    // typed.
    for (const auto& b : features::DescribeButtons(s.db, s.profile, s.device.buttons)) {
        if (b.code == *code) {
            nlohmann::json row = ButtonRow(b);
            row["profile"] = s.profile;
            PrintChange(ctx, row,
                        std::to_string(b.code) + "\t" + TabField(b.name) + "\t" +
                            TabField(b.description) + "\n");
        }
    }
    ctx.exitCode = 0;
}

// --- DPI ---

nlohmann::json DpiStageOutcome(const FeatureSession& s, int stage, int stored,
                               const std::optional<int>& colour) {
    // Stages count from 0 inside the program and from 1 for the user, so index 2 is printed as
    // stage 3. The colour field is left out altogether when no colour was given.
    nlohmann::json j = {{"profile", s.profile}, {"stage", stage + 1}, {"dpi", stored}};
    if (colour) {
        j["colour"] = features::FormatColourText(*colour);
    }
    return j;
}

void PrintCurrentStage(const CliContext& ctx, const FeatureSession& s, int stage) {
    PrintChange(ctx, {{"profile", s.profile}, {"current", stage + 1}},
                "current stage: " + std::to_string(stage + 1) + "\n");
}

int SensorFor(const ApplyDevice& device, bool apply, int sensorOption) {
    // With --apply the opened mouse decides and the option is ignored; without it the device is
    // empty and its sensor code would mean nothing.
    return apply ? device.sensor.sensorCode : sensorOption;
}

// The sensor whose range typed values follow: --sensor, else the one of the
// model's connected (or simulated) mouse, else none (the widest range).
int KnownSensor(CliContext& ctx, const FeatureSession& s, int sensorOption) {
    if (sensorOption != 0) {
        return sensorOption;
    }
    // The probe is closed again on return. Ignoring problems matters here: a missing mouse must
    // neither print an error nor set the exit code, because the caller can go on with sensor 0.
    ApplyDevice probe;
    return OpenApplyDevice(ctx, s, probe, DeviceProblems::kIgnore) ? probe.sensor.sensorCode : 0;
}

void RunDpiShow(CliContext& ctx, int sensorOption) {
    FeatureSession s;
    if (!OpenFeatureSession(ctx, s, false)) {
        return;
    }
    // The sensor affects nothing but the range, and the range appears in the JSON output alone;
    // the text form lists stages without it.
    const int sensor = KnownSensor(ctx, s, sensorOption);
    const features::DpiProfile p = features::ReadDpiProfile(s.db, s.profile);
    const features::DpiRange range = features::TypedDpiRange(sensor);
    if (ctx.json) {
        nlohmann::json stages = nlohmann::json::array();
        // Stops at the number of stages in use, so values that may be kept for stages beyond it
        // are not shown.
        for (int i = 0; i < p.count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            stages.push_back({{"stage", i + 1},
                              {"dpi", p.values[k]},
                              {"colour", features::FormatColourText(p.colours[k])},
                              {"current", i == p.index}});
        }
        PrintJson({{"count", p.count},
                   {"current", p.index + 1},
                   {"range", {range.low, range.high}},
                   {"stages", stages}});
    } else {
        for (int i = 0; i < p.count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            PrintText(std::to_string(i + 1) + "\t" + std::to_string(p.values[k]) + "\t" +
                      features::FormatColourText(p.colours[k]) + (i == p.index ? "\tcurrent" : "") +
                      "\n");
        }
    }
    ctx.exitCode = 0;
}

std::optional<int> StageArgument(CliContext& ctx, const FeatureSession& s,
                                 const std::string& text) {
    // The limit is the number of stages the profile uses now, not the largest possible one. With
    // four stages "4" gives index 3 and "5" is refused, as is "0".
    const int count = features::ReadDpiProfile(s.db, s.profile).count;
    const std::optional<int> stage = ParseInt(text);
    if (!stage || *stage < 1 || *stage > count) {
        Fail(ctx, "stage " + text + " is out of range (1-" + std::to_string(count) + ")");
        return std::nullopt;
    }
    return *stage - 1;
}

void RunDpiSet(CliContext& ctx, const std::string& stageText, const std::string& valueText,
               const std::string& colourText, bool apply, int sensorOption) {
    FeatureSession s;
    ApplyDevice device;
    std::unique_ptr<WindowBus> window;
    // Three ways lead on from here: refused ends the command, alone means that this process writes
    // the store, and otherwise window is set and the running program makes the change.
    const WindowRoute route = RouteToWindow(ctx, window);
    // While the window owns the store, opening it for a change would be refused. On that route the
    // session is opened for reading, just to check the stage and to read the result back.
    if (route == WindowRoute::kRefused ||
        !OpenFeatureSession(ctx, s, route == WindowRoute::kAlone)) {
        return;
    }
    const std::optional<int> stage = StageArgument(ctx, s, stageText);
    if (!stage) {
        return;
    }
    if (!ParseInt(valueText)) {
        Fail(ctx, "DPI '" + valueText + "' is not a number");
        return;
    }
    if (window != nullptr) {
        if (!colourText.empty()) {
            Fail(ctx, "the Pointrix window is running; change a stage's colour on its DPI page");
            return;
        }
        // The window applies the typed rule with its mouse's sensor.
        const int typed = std::max(0, *ParseInt(valueText));
        if (!CallWindow(
                ctx, *window, s.model->deviceAttr, "SetDpiStageValue",
                {static_cast<std::uint32_t>(*stage + 1), static_cast<std::uint32_t>(typed)})) {
            return;
        }
        // The window may have adjusted the typed value, so the stored one is read again after the
        // call. The index is within range because StageArgument checked it against the stage
        // count.
        const int stored =
            features::ReadDpiProfile(s.db, s.profile).values[static_cast<std::size_t>(*stage)];
        // The comparison is made on text, so typing "0800" for a stored 800 also adds the note.
        const std::string note =
            std::to_string(stored) != valueText ? " (" + valueText + " typed)" : "";
        PrintChange(ctx, DpiStageOutcome(s, *stage, stored, std::nullopt),
                    "stage " + std::to_string(*stage + 1) + ": " + std::to_string(stored) + " DPI" +
                        note + "\n");
        ctx.exitCode = 0;
        return;
    }
    std::optional<int> colour;
    if (!colourText.empty()) {
        colour = features::ParseColourText(colourText);
        if (!colour) {
            Fail(ctx, "bad colour '" + colourText + "' (use #rrggbb)");
            return;
        }
    }
    if (apply && !OpenApplyDevice(ctx, s, device)) {
        return;
    }
    // The sensor has to be known before the step runs, as it decides how the typed value is
    // adjusted. With --apply the connected mouse's sensor wins over --sensor.
    const int sensor = apply ? device.sensor.sensorCode : KnownSensor(ctx, s, sensorOption);
    int stored = 0;
    // The typed value follows the window's rule: stepped and kept within
    // the sensor's range.
    std::vector<ChangeStep> steps = {[&] {
        return features::EditDpiStageValue(s.db, s.profile, *stage, valueText, sensor, &stored);
    }};
    // The colour is a second step of the same transaction, so if it is refused the new DPI value
    // is not kept either.
    if (colour) {
        steps.push_back(
            [&] { return features::SetDpiStageColour(s.db, s.profile, *stage, *colour); });
    }
    if (!RunChanges(ctx, s, apply, &device, steps)) {
        return;
    }
    std::string note;
    // Tells the user why the value differs. The range comes from the same sensor that was used for
    // the adjustment, so note and value agree.
    if (std::to_string(stored) != valueText) {
        const features::DpiRange range = features::TypedDpiRange(sensor);
        note = " (" + valueText + " typed; the sensor takes " + std::to_string(range.low) + "-" +
               std::to_string(range.high) + ")";
    }
    PrintChange(ctx, DpiStageOutcome(s, *stage, stored, colour),
                "stage " + std::to_string(*stage + 1) + ": " + std::to_string(stored) + " DPI" +
                    (colour ? " " + features::FormatColourText(*colour) : "") + note + "\n");
    ctx.exitCode = 0;
}

void RunDpiCount(CliContext& ctx, const std::string& countText, bool apply) {
    FeatureSession s;
    ApplyDevice device;
    // The number is checked before anything is opened, so a bad count is reported even where no
    // store or mouse could be reached.
    const std::optional<int> count = ParseInt(countText);
    if (!count || *count < features::kMinDpiStages || *count > features::kMaxDpiStages) {
        Fail(ctx, "the stage count is 1-6");
        return;
    }
    std::unique_ptr<WindowBus> window;
    const WindowRoute route = RouteToWindow(ctx, window);
    if (route == WindowRoute::kRefused) {
        return;
    }
    // With a window the session is opened for reading and the window writes. In the other branch
    // Open and RunChanges are chained, so a store or mouse that cannot be opened leaves the steps
    // unrun.
    if (window != nullptr) {
        if (!OpenFeatureSession(ctx, s, false) ||
            !CallWindow(ctx, *window, s.model->deviceAttr, "SetDpiStageCount",
                        {static_cast<std::uint32_t>(*count)})) {
            return;
        }
    } else if (!Open(ctx, s, true, apply, device) ||
               !RunChanges(ctx, s, apply, &device,
                           {[&] { return features::SetDpiStageCount(s.db, s.profile, *count); }})) {
        return;
    }
    // Read back after either route, because the current stage is printed too and may depend on the
    // new count.
    const features::DpiProfile p = features::ReadDpiProfile(s.db, s.profile);
    PrintChange(
        ctx, {{"profile", s.profile}, {"count", p.count}, {"current", p.index + 1}},
        "stages: " + std::to_string(p.count) + ", current " + std::to_string(p.index + 1) + "\n");
    ctx.exitCode = 0;
}

void RunDpiCurrent(CliContext& ctx, const std::string& stageText, bool apply) {
    FeatureSession s;
    ApplyDevice device;
    std::unique_ptr<WindowBus> window;
    const WindowRoute route = RouteToWindow(ctx, window);
    if (route == WindowRoute::kRefused ||
        !OpenFeatureSession(ctx, s, route == WindowRoute::kAlone)) {
        return;
    }
    const std::optional<int> stage = StageArgument(ctx, s, stageText);
    // An invalid stage skips this block and returns at the next check; StageArgument has already
    // given the message.
    if (stage && window != nullptr) {
        if (CallWindow(ctx, *window, s.model->deviceAttr, "SetDpiStage",
                       {static_cast<std::uint32_t>(*stage + 1)})) {
            PrintCurrentStage(ctx, s, *stage);
            ctx.exitCode = 0;
        }
        return;
    }
    if (!stage || (apply && !OpenApplyDevice(ctx, s, device))) {
        return;
    }
    // The stage in use before the change is read now and handed to the step, which gets both the
    // old and the new index.
    const int current = features::ReadDpiProfile(s.db, s.profile).index;
    if (!RunChanges(ctx, s, apply, &device,
                    {[&] { return features::SelectDpiStage(s.db, s.profile, *stage, current); }})) {
        return;
    }
    PrintCurrentStage(ctx, s, *stage);
    ctx.exitCode = 0;
}

void RunDpiReset(CliContext& ctx, bool apply) {
    FeatureSession s;
    ApplyDevice device;
    if (!OpenFeatureSession(ctx, s, true)) {
        return;
    }
    // A model whose description is absent or lists no stages has nothing to go back to. This is
    // found out before the mouse is opened or the store changed.
    if (!s.description || FactoryDpiValues(*s.description).empty()) {
        Fail(ctx, "the description of the " + s.model->name + " gives no DPI stages");
        return;
    }
    if (apply && !OpenApplyDevice(ctx, s, device)) {
        return;
    }
    // ReloadDpiDefaults answers just yes or no, so the step turns that into the form RunChanges
    // expects, naming the write for the stage values.
    const ChangeStep step = [&] {
        return features::ReloadDpiDefaults(s.db, s.profile, *s.description)
                   ? FeatureChange::Stored(device::Task::kWriteDpiStages)
                   : FeatureChange::StoreFailed("the settings store did not take the stages");
    };
    // A step can ask for one write, but a reset affects values and colours. The colours therefore
    // go along as an extra task, sent after the values.
    if (!RunChanges(ctx, s, apply, &device, {step}, {device::Task::kWriteDpiColours})) {
        return;
    }
    // Shows the result through a session of its own, which also sets the exit code.
    RunDpiShow(ctx, SensorFor(device, apply, 0));
}

// --- report rate, sensor, power ---

void PrintReportRate(const CliContext& ctx, const FeatureSession& s) {
    // A stored code that matches no known rate is still shown, as "code N" in text and with 0 for
    // hz in JSON.
    const int code = device::LoadReportRate(s.db, s.profile);
    const auto* item = features::FindReportRateByCode(code);
    PrintChange(ctx,
                {{"profile", s.profile}, {"report_rate", code}, {"hz", item ? item->hertz : 0}},
                (item ? std::string(item->caption) : "code " + std::to_string(code)) + "\n");
}

// Without a rate it just prints the stored one; that needs no window and no write access, so the
// route is taken as alone and the store is opened for reading. With a rate, or with "reset", the
// change goes to the running window or is stored here.
void RunRate(CliContext& ctx, const std::string& hzText, bool apply) {
    FeatureSession s;
    ApplyDevice device;
    std::unique_ptr<WindowBus> window;
    const WindowRoute route = hzText.empty() ? WindowRoute::kAlone : RouteToWindow(ctx, window);
    if (route == WindowRoute::kRefused ||
        !OpenFeatureSession(ctx, s, !hzText.empty() && route == WindowRoute::kAlone)) {
        return;
    }
    if (hzText.empty()) {
        PrintReportRate(ctx, s);
        ctx.exitCode = 0;
        return;
    }
    // A unit typed directly behind the number is dropped: "1000Hz" and "1000hz" both become
    // "1000". The messages below still quote the word as typed.
    std::string digits = hzText;
    if (digits.ends_with("Hz") || digits.ends_with("hz")) {
        digits.resize(digits.size() - 2);
    }
    const std::optional<int> hz = ParseInt(digits);
    // The word "reset" is not a number, so it leaves item null. Once the next check has passed, a
    // null item can only mean a reset, and the rest of the function relies on that.
    const features::ReportRateItem* item = hz ? features::FindReportRateByHertz(*hz) : nullptr;
    if (hzText != "reset" && item == nullptr) {
        Fail(ctx, "no report rate " + hzText + " (125, 250, 500, 1000, 2000, 4000, 8000 or reset)");
        return;
    }
    if (window != nullptr) {
        const bool called = item == nullptr
                                ? CallWindow(ctx, *window, s.model->deviceAttr, "ResetReportRate")
                                : CallWindow(ctx, *window, s.model->deviceAttr, "SetReportRate",
                                             {static_cast<std::uint32_t>(item->hertz)});
        if (called) {
            PrintReportRate(ctx, s);
            ctx.exitCode = 0;
        }
        return;
    }
    if (apply && !OpenApplyDevice(ctx, s, device)) {
        return;
    }
    // Without --apply no mouse has been opened, so the level is fixed at 7 instead of being taken
    // from the mouse.
    const int level = apply ? device.rateLevel : 7;
    if (item != nullptr) {
        std::string offered;
        bool found = false;
        // One pass both looks for the wanted rate and builds the list for the message, for example
        // "125, 250, 500". A reset skips this check, as it names no rate.
        for (const auto& rate : features::OfferedReportRates(level)) {
            offered += (offered.empty() ? "" : ", ") + std::to_string(rate.hertz);
            found = found || rate.code == item->code;
        }
        if (!found) {
            Fail(ctx, std::to_string(item->hertz) + " Hz is not offered by this mouse (" + offered +
                          " Hz are)");
            return;
        }
    }
    const ChangeStep step = [&] {
        // A reset without a description stores nothing but still asks for the report-rate write,
        // so with --apply the mouse is written to all the same.
        if (item == nullptr) {
            return s.description ? features::ResetReportRate(s.db, s.profile, *s.description)
                                 : FeatureChange::Stored(device::Task::kWriteReportRate);
        }
        return features::SetReportRate(s.db, s.profile, item->code, level);
    };
    if (!RunChanges(ctx, s, apply, &device, {step})) {
        return;
    }
    PrintReportRate(ctx, s);
    ctx.exitCode = 0;
}

void ShowSensor(CliContext& ctx, const FeatureSession& s) {
    const features::PerformanceOptions o = features::ReadPerformanceOptions(s.db, s.profile);
    if (ctx.json) {
        nlohmann::json j = {{"liftoff", o.liftoffHeight}, {"sensor_flag", o.sensorFlag}};
        for (const auto& sw : features::SensorSwitches()) {
            // The switches share one number, each with a bit of its own; a switch is on when its
            // bit is set. Names and bits come from the same table that RunSensor searches, so a
            // switch shown here can also be typed.
            j[JsonName(sw.cliName)] = (o.sensorFlag & sw.bit) != 0;
        }
        PrintJson(j);
        return;
    }
    std::string out = "liftoff\t" + std::to_string(o.liftoffHeight) + "\n";
    for (const auto& sw : features::SensorSwitches()) {
        out +=
            std::string(sw.cliName) + "\t" + ((o.sensorFlag & sw.bit) != 0 ? "on" : "off") + "\n";
    }
    PrintText(out);
}

// Takes the words in pairs and turns each pair into a step: "liftoff 1 motion-sync on" gives two.
// All pairs are read before the first step runs, so a mistake in the last one leaves the store and
// the mouse unchanged. Without words it just shows the settings, and the store is opened for
// reading.
void RunSensor(CliContext& ctx, const std::vector<std::string>& args, bool apply) {
    FeatureSession s;
    ApplyDevice device;
    if (!OpenFeatureSession(ctx, s, !args.empty())) {
        return;
    }
    std::vector<ChangeStep> steps;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        // An odd number of words leaves the last one without a value, which is reported instead of
        // reading past the end.
        if (i + 1 >= args.size()) {
            Fail(ctx, "'" + args[i] + "' needs a value");
            return;
        }
        const std::string& value = args[i + 1];
        if (args[i] == "liftoff") {
            const std::optional<int> v = ParseInt(value);
            if (!v || (*v != features::kLiftOffLow && *v != features::kLiftOffHigh)) {
                Fail(ctx, "the lift-off distance is 1 or 2 (mm)");
                return;
            }
            // The number is copied into the step, because v ends with this turn of the loop and
            // the step runs later. The session is captured by reference, as it outlives the run.
            steps.push_back(
                [&s, h = *v] { return features::SetLiftOffHeight(s.db, s.profile, h); });
            continue;
        }
        const features::SensorSwitch* sw = features::FindSensorSwitch(args[i]);
        const std::optional<bool> on = ParseOnOff(value);
        // An unknown name and a value other than on or off share one message, which lists what can
        // be typed.
        if (sw == nullptr || !on) {
            Fail(ctx, "unknown sensor option '" + args[i] + " " + value +
                          "' (liftoff 1|2, angle-snapping|ripple-control|motion-sync on|off)");
            return;
        }
        steps.push_back([&s, bit = sw->bit, o = *on] {
            return features::SetSensorSwitch(s.db, s.profile, bit, o);
        });
    }
    // The mouse is opened after the words have been accepted and before anything is stored, so a
    // missing mouse changes nothing.
    if (!steps.empty()) {
        if ((apply && !OpenApplyDevice(ctx, s, device)) ||
            !RunChanges(ctx, s, apply, &device, steps)) {
            return;
        }
    }
    ShowSensor(ctx, s);
    ctx.exitCode = 0;
}

// "10", "10s", "30sec", "6m", "6min": a time in seconds.
std::optional<int> ParseSleepSeconds(std::string text) {
    int factor = 1;
    for (const auto& [suffix, f] : {std::pair{"min", 60}, {"sec", 1}, {"m", 60}, {"s", 1}}) {
        // The text must be longer than the suffix, so a lone "m" is not cut down to nothing; it
        // stays and is refused as a number. "6min" becomes "6" with factor 60, which gives 360
        // seconds.
        if (text.size() > std::string_view(suffix).size() && text.ends_with(suffix)) {
            text.resize(text.size() - std::string_view(suffix).size());
            factor = f;
            break;
        }
    }
    const std::optional<int> v = ParseInt(text);
    // The limit applies before the multiplication: at most 100000 times 60, or 6,000,000, which
    // fits an int. Zero and negative times are refused too.
    if (!v || *v <= 0 || *v > 100000) {
        return std::nullopt;
    }
    return *v * factor;
}

void ShowPower(CliContext& ctx, const FeatureSession& s) {
    // Sleep times are stored in units of ten seconds, so a stored 6 is shown as "60s". A value
    // that is not among the known ones appears as "code N" in the text, while JSON gives the
    // number and its product in any case.
    const features::PerformanceOptions o = features::ReadPerformanceOptions(s.db, s.profile);
    const features::SleepItem* item = features::FindSleepItem(o.sleepLight);
    const std::string sleep =
        item ? std::to_string(o.sleepLight * 10) + "s" : "code " + std::to_string(o.sleepLight);
    if (ctx.json) {
        PrintJson({{"sleep_light", o.sleepLight},
                   {"sleep_seconds", o.sleepLight * 10},
                   {"wake", o.wakeOnMove},
                   {"lightoff", o.lightOffOnMove},
                   {"response", ParseInt(o.responseTime).value_or(0)}});
        return;
    }
    PrintText("sleep\t" + sleep + "\nwake\t" + (o.wakeOnMove ? "on" : "off") + "\nlightoff\t" +
              (o.lightOffOnMove ? "on" : "off") + "\nresponse\t" + TabField(o.responseTime) + "\n");
}

// Works like RunSensor: pairs of words become steps, all are checked first, and they are stored
// together or not at all. Running it without words shows the settings.
void RunPower(CliContext& ctx, const std::vector<std::string>& args, bool apply) {
    FeatureSession s;
    ApplyDevice device;
    if (!OpenFeatureSession(ctx, s, !args.empty())) {
        return;
    }
    std::vector<ChangeStep> steps;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            Fail(ctx, "'" + args[i] + "' needs a value");
            return;
        }
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "sleep") {
            const std::optional<int> seconds = ParseSleepSeconds(value);
            // The time must be a multiple of ten seconds and its tenth must be a known item. "1m"
            // gives 60 seconds and code 6; "45s" fails at once, because 45 leaves a remainder of
            // 5.
            if (!seconds || *seconds % 10 != 0 || !features::FindSleepItem(*seconds / 10)) {
                Fail(ctx, "no sleep time " + value + " (10s, 30s, 1m, 2m, 6m, 10m, 20m, 30m)");
                return;
            }
            steps.push_back([&s, code = *seconds / 10] {
                return features::SetSleepTime(s.db, s.profile, code);
            });
        } else if (name == "response") {
            const std::optional<int> v = ParseInt(value);
            if (!v || *v < 0 || *v > features::kResponseTimeMax) {
                Fail(ctx, "the button response time is 0-20");
                return;
            }
            steps.push_back([&s, t = *v] { return features::SetResponseTime(s.db, s.profile, t); });
        } else if ((name == "wake" || name == "lightoff") && ParseOnOff(value)) {
            const bool on = *ParseOnOff(value);
            if (name == "wake") {
                steps.push_back([&s, on] { return features::SetWakeOnMove(s.db, s.profile, on); });
            } else {
                steps.push_back(
                    [&s, on] { return features::SetLightOffOnMove(s.db, s.profile, on); });
            }
        } else {
            std::string message = "unknown power option '" + name;
            message +=
                " " + value + "' (sleep <time>, wake on|off, lightoff on|off, response 0-20)";
            Fail(ctx, message);
            return;
        }
    }
    if (!steps.empty()) {
        if ((apply && !OpenApplyDevice(ctx, s, device)) ||
            !RunChanges(ctx, s, apply, &device, steps)) {
            return;
        }
    }
    ShowPower(ctx, s);
    ctx.exitCode = 0;
}

// --- lighting ---

bool PrepareLighting(CliContext& ctx, FeatureSession& s) {
    // Comes after the session is open and before lighting rows are read or changed. Missing rows
    // are created even for a mere show, except while the window runs, since it owns the store
    // then.
    if (!s.device.lighting) {
        Fail(ctx, "the " + s.model->name + " has no lighting");
        return false;
    }
    if (!s.guiRunning && !features::EnsureLightRows(s.db, s.profile, s.device.lightModes)) {
        Fail(ctx, "the lighting rows could not be created");
        return false;
    }
    return true;
}

void RunLightShow(CliContext& ctx) {
    FeatureSession s;
    if (!OpenFeatureSession(ctx, s, false) || !PrepareLighting(ctx, s)) {
        return;
    }
    std::vector<store::LightSetting> rows;
    s.db.LoadLights(s.profile, rows);
    nlohmann::json j = nlohmann::json::array();
    std::string out;
    for (const auto& r : rows) {
        // A mode without an entry in the table is listed by its number, so no stored row is
        // dropped from the output.
        const auto* info = features::FindLightMode(r.mode);
        std::string name = info ? std::string(info->cliName) : std::to_string(r.mode);
        nlohmann::json item = {{"light_mode", r.mode},
                               {"name", name},
                               {"caption", features::LightModeCaption(r.reserved)},
                               {"active", r.status == 1}};
        std::string line = std::to_string(r.mode) + "\t" + name + "\t" +
                           TabField(features::LightModeCaption(r.reserved)) +
                           (r.status == 1 ? "\tactive" : "\t-");
        // Each row carries flags for the settings its mode uses. A setting that is not used is
        // left out instead of being shown with a value that has no effect.
        if ((r.config_func & features::kLightUsesBrightness) != 0) {
            item["brightness"] = r.brightness;
            line += "\tbrightness " + std::to_string(r.brightness);
        }
        if ((r.config_func & features::kLightUsesSpeed) != 0) {
            item["speed"] = r.speed;
            line += "\tspeed " + std::to_string(r.speed);
        }
        // The flag for slots is looked at first: a mode with slots shows seven colours even if the
        // single-colour flag is set too, one with just the latter shows one, and others none.
        const int colours = (r.config_func & features::kLightUsesSlots) != 0    ? 7
                            : (r.config_func & features::kLightUsesColour) != 0 ? 1
                                                                                : 0;
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < colours; ++i) {
            const std::string c = features::FormatColourText(r.color_value[i]);
            list.push_back(c);
            line += (i == 0 ? "\tcolours " : " ") + c;
        }
        if (colours > 0) {
            item["colours"] = list;
        }
        j.push_back(item);
        out += line + "\n";
    }
    if (ctx.json) {
        PrintJson(j);
    } else {
        PrintText(out);
    }
    ctx.exitCode = 0;
}

// Finds the mode, collects all settings into one LightChange and applies them in a single step, so
// mode, levels and colours are stored together. The words are checked before the mouse is opened.
void RunLightSet(CliContext& ctx, const std::string& modeText, const std::vector<std::string>& args,
                 bool apply) {
    FeatureSession s;
    ApplyDevice device;
    if (!OpenFeatureSession(ctx, s, true) || !PrepareLighting(ctx, s)) {
        return;
    }
    // The word is tried as a name first and as a number second, so both forms that light show
    // prints are accepted.
    const features::LightModeInfo* info = features::FindLightModeByName(modeText);
    if (info == nullptr) {
        if (const auto n = ParseInt(modeText)) {
            info = features::FindLightMode(*n);
        }
    }
    if (info == nullptr) {
        Fail(ctx, "no lighting mode '" + modeText + "' (0-5 or its name, see light show)");
        return;
    }
    features::LightChange change;
    // The settings differ in length, so each branch moves the index itself: "brightness 3 colour 2
    // #ff0000" goes from 0 to 2 to 5. A setting with too few words after it ends in the message
    // for unknown options.
    for (std::size_t i = 0; i < args.size();) {
        const std::string& name = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((name == "brightness" || name == "speed") && hasValue) {
            // Just the form of the number is checked here; the level itself is passed on as typed
            // to ChangeLightMode. If a level is given twice, the later one counts.
            const std::optional<int> v = ParseInt(args[i + 1]);
            if (!v) {
                Fail(ctx, name + " takes a level 0-4");
                return;
            }
            (name == "brightness" ? change.brightness : change.speed) = *v;
            i += 2;
        } else if ((name == "colour" || name == "color") && i + 2 < args.size()) {
            const std::optional<int> slot = ParseInt(args[i + 1]);
            const std::optional<int> colour = features::ParseColourText(args[i + 2]);
            if (!slot || !colour) {
                Fail(ctx, "colour takes a number 1-7 and #rrggbb");
                return;
            }
            // Colours are collected in the order typed, with the slot number as the user counts
            // it, from 1.
            change.colours.emplace_back(*slot, *colour);
            i += 3;
        } else {
            Fail(ctx, "unknown lighting option '" + name +
                          "' (brightness <0-4>, speed <0-4>, colour <1-7> #rrggbb)");
            return;
        }
    }
    if (apply && !OpenApplyDevice(ctx, s, device)) {
        return;
    }
    const int mode = info->mode;
    if (!RunChanges(ctx, s, apply, &device,
                    {[&] { return features::ChangeLightMode(s.db, s.profile, mode, change); }})) {
        return;
    }
    // Prints all modes through a session of its own and sets the exit code, so nothing may be
    // printed here before it.
    RunLightShow(ctx);
}

// Asks the mouse for its own lighting defaults: without a mouse nothing
// changes.
void RunLightReset(CliContext& ctx) {
    FeatureSession s;
    ApplyDevice device;
    // The mouse is opened in any case, not just on request, because it is the source of the
    // values.
    if (!OpenFeatureSession(ctx, s, true) || !PrepareLighting(ctx, s) ||
        !OpenApplyDevice(ctx, s, device)) {
        return;
    }
    // The direction is the reverse of the other commands: the mouse is read and the store of the
    // active profile takes the result.
    if (!features::RunReadLightingTask(*device.devices, s.db, s.profile)) {
        Fail(ctx, "the mouse did not report its lighting");
        return;
    }
    RunLightShow(ctx);
}

// --- application options ---

void RunOptions(CliContext& ctx, const std::vector<std::string>& args) {
    // The settings file is the window's as much as the store is.
    if (!args.empty() && RefuseWhileGuiRuns(ctx)) {
        return;
    }
    CliProduct product = OpenProduct(ctx);
    // The entry is looked up by the product's caption, with a fixed name if that is empty. Reading
    // and writing use this one object, so they cannot end up at different files.
    XdgAutostartEntry autorun = XdgAutostartEntry::ForUser(
        product.startup.caption.empty() ? std::string("Pointrix") : product.startup.caption);
    // An empty optional means that the option was not typed and stays as it is, which is different
    // from "off".
    std::optional<bool> autorunOn;
    std::optional<bool> minimised;
    std::optional<bool> closeHides;
    std::optional<bool> notify;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        // A missing value becomes an empty word, which no branch accepts, so "notify" alone is
        // reported as unknown. An option given twice keeps its last value.
        const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
        if (name == "autorun" && ParseOnOff(value)) {
            autorunOn = ParseOnOff(value);
        } else if ((name == "minimised" || name == "minimized") && ParseOnOff(value)) {
            minimised = ParseOnOff(value);
        } else if (name == "close" && (value == "hide" || value == "exit")) {
            closeHides = value == "hide";
        } else if (name == "notify" && ParseOnOff(value)) {
            notify = ParseOnOff(value);
        } else {
            Fail(ctx, "unknown option '" + name + (value.empty() ? "" : " " + value) +
                          "' (autorun on|off, minimised on|off, close hide|exit, notify on|off)");
            return;
        }
    }
    // Uses the autorun choice typed in this command and otherwise the present state. "minimised on
    // autorun on" is therefore accepted in this order too, and "autorun off minimised on" is
    // refused before anything is written.
    const bool willAutorun = autorunOn.value_or(autorun.Exists());
    if (minimised.value_or(false) && !willAutorun) {
        Fail(ctx, "starting minimised needs autorun on");
        return;
    }
    const std::filesystem::path gui = ModuleDir() / "pointrix";
    // The program must exist next to this tool for autorun to be turned on; turning it off works
    // without it, so a leftover entry can still be removed.
    if (autorunOn.value_or(false) && !std::filesystem::exists(gui)) {
        Fail(ctx, "the desktop program " + gui.string() + " is not installed");
        return;
    }
    // From here on the choices are written one after another without a common transaction. If a
    // later one fails, the earlier ones remain stored.
    if (autorunOn && !features::SetAutorun(product.settings, autorun, *autorunOn, gui)) {
        Fail(ctx, "cannot change the autostart entry " + autorun.FilePath().string());
        return;
    }
    if (minimised && !features::SetStartMinimised(product.settings, *minimised)) {
        Fail(ctx,
             "cannot store the start-minimised choice in " + product.settings.FilePath().string());
        return;
    }
    if (closeHides && !features::SetCloseHides(product.settings, *closeHides)) {
        Fail(ctx,
             "cannot store the close-button choice in " + product.settings.FilePath().string());
        return;
    }
    if (notify && !features::SetConnectionNotices(product.settings, *notify)) {
        Fail(ctx, "cannot store the notice choice in " + product.settings.FilePath().string());
        return;
    }
    // Read again after the writes, so the output shows the state as it is now, including options
    // that were not typed.
    const features::AppOptions o = features::ReadAppOptions(product.settings, autorun);
    if (ctx.json) {
        PrintJson({{"autorun", o.autorun},
                   {"minimised", o.startMinimised},
                   {"close", o.closeHides ? "hide" : "exit"},
                   {"notify", o.connectionNotices},
                   {"autostart_file", autorun.FilePath().string()}});
    } else {
        PrintText(std::string("autorun\t") + (o.autorun ? "on" : "off") + "\nminimised\t" +
                  (o.startMinimised ? "on" : "off") + "\nclose\t" +
                  (o.closeHides ? "hide" : "exit") + "\nnotify\t" +
                  (o.connectionNotices ? "on" : "off") + "\n");
    }
    ctx.exitCode = 0;
}

void RunMouseSettings(CliContext& ctx) {
    DesktopMouseSettingsLauncher launcher;
    const auto outcome = launcher.Launch();
    // Just a started tool gives exit code 0. If none was found there is no tool name to report,
    // while a failed start names the tool and its error.
    switch (outcome.result) {
        case features::MouseSettingsLauncher::Result::kStarted:
            PrintText("started " + outcome.tool + "\n");
            ctx.exitCode = 0;
            return;
        case features::MouseSettingsLauncher::Result::kNotFound:
            Fail(ctx, "no mouse settings tool of a known desktop was found on PATH");
            return;
        case features::MouseSettingsLauncher::Result::kFailed:
            Fail(ctx, "cannot start " + outcome.tool + ": " + outcome.error);
            return;
    }
}

}  // namespace

// This and the next function stand outside the unnamed namespace, so that other commands can list
// or set buttons with the same checks and output.
void ListButtons(CliContext& ctx) {
    RunButtonList(ctx);
}

void SetButtonFunction(CliContext& ctx, const std::string& buttonCode, const std::string& function,
                       bool apply) {
    RunButtonSet(ctx, buttonCode, function, apply);
}

// Declares the commands and ties each to its run function. The values live in shared objects that
// the callbacks hold, since parsing happens after this function has returned. The context is
// captured by reference and has to outlive the parsing.
void RegisterFeatureCommands(CLI::App& app, CliContext& ctx) {
    // button
    auto* button = app.add_subcommand("button", "Show and change what the buttons do");
    // Exactly one subcommand must follow; "button" alone is a usage error.
    button->require_subcommand(1);
    button->add_subcommand("list", "Each button: code, name, function")->callback([&ctx] {
        RunButtonList(ctx);
    });
    {
        auto* set = button->add_subcommand("set", "Give a button a function");
        // Codes, stages and counts are taken as text, so the run functions can quote a bad word in
        // their own messages.
        auto code = std::make_shared<std::string>();
        auto function = std::make_shared<std::string>();
        auto options = std::make_shared<ChangeOptions>();
        set->add_option("code", *code, "Button code (see button list)")->required();
        set->add_option("function", *function,
                        "mouse:<action>, key:<combo>, media:<name>, system:<name>, "
                        "numeric:<interval>[,<shots>], macro:<id>, dpi:<action>, device:<name>, "
                        "disable or default")
            ->required();
        AddApply(set, options);
        set->callback([&ctx, code, function, options] {
            RunButtonSet(ctx, *code, *function, options->apply);
        });
    }

    // dpi
    auto* dpi = app.add_subcommand("dpi", "Show and change the DPI stages");
    dpi->require_subcommand(1);
    {
        auto* show = dpi->add_subcommand("show", "The stages of the active profile");
        // Zero stands for "not given"; KnownSensor then looks for a connected mouse.
        auto sensor = std::make_shared<int>(0);
        show->add_option("--sensor", *sensor, "Sensor code for the value range");
        show->callback([&ctx, sensor] { RunDpiShow(ctx, *sensor); });
    }
    {
        auto* set = dpi->add_subcommand("set", "Set a stage's DPI and colour");
        auto stage = std::make_shared<std::string>();
        auto value = std::make_shared<std::string>();
        auto colour = std::make_shared<std::string>();
        auto sensor = std::make_shared<int>(0);
        auto options = std::make_shared<ChangeOptions>();
        set->add_option("stage", *stage, "Stage 1-6")->required();
        set->add_option("value", *value, "DPI")->required();
        set->add_option("colour", *colour, "#rrggbb");
        set->add_option("--sensor", *sensor,
                        "Sensor code for the value rules (with --apply: the mouse's)");
        AddApply(set, options);
        set->callback([&ctx, stage, value, colour, sensor, options] {
            RunDpiSet(ctx, *stage, *value, *colour, options->apply, *sensor);
        });
    }
    {
        auto* count = dpi->add_subcommand("count", "Number of stages in use");
        auto n = std::make_shared<std::string>();
        auto options = std::make_shared<ChangeOptions>();
        count->add_option("n", *n, "1-6")->required();
        AddApply(count, options);
        count->callback([&ctx, n, options] { RunDpiCount(ctx, *n, options->apply); });
    }
    {
        auto* current = dpi->add_subcommand("current", "Make a stage the current one");
        auto stage = std::make_shared<std::string>();
        auto options = std::make_shared<ChangeOptions>();
        current->add_option("stage", *stage, "Stage 1-6")->required();
        AddApply(current, options);
        current->callback([&ctx, stage, options] { RunDpiCurrent(ctx, *stage, options->apply); });
    }
    {
        auto* reset = dpi->add_subcommand("reset", "The model's factory stages");
        auto options = std::make_shared<ChangeOptions>();
        AddApply(reset, options);
        reset->callback([&ctx, options] { RunDpiReset(ctx, options->apply); });
    }

    // rate
    {
        auto* rate = app.add_subcommand("rate", "Show or set the report rate");
        auto hz = std::make_shared<std::string>();
        auto options = std::make_shared<ChangeOptions>();
        // Not marked as required: without a word the text stays empty, and RunRate takes that as a
        // request to show the rate.
        rate->add_option("hz", *hz, "125, 250, 500, 1000, 2000, 4000, 8000, or reset");
        AddApply(rate, options);
        rate->callback([&ctx, hz, options] { RunRate(ctx, *hz, options->apply); });
    }
    // sensor, power
    {
        auto* sensor = app.add_subcommand("sensor", "Show or set lift-off distance and switches");
        auto args = std::make_shared<std::vector<std::string>>();
        auto options = std::make_shared<ChangeOptions>();
        // The words stay unparsed, because names and values alternate and RunSensor checks them in
        // pairs. None at all means show.
        sensor->add_option("settings", *args,
                           "liftoff 1|2, angle-snapping|ripple-control|motion-sync on|off");
        AddApply(sensor, options);
        sensor->callback([&ctx, args, options] { RunSensor(ctx, *args, options->apply); });
    }
    {
        auto* power = app.add_subcommand("power", "Show or set sleep, wake and response time");
        auto args = std::make_shared<std::vector<std::string>>();
        auto options = std::make_shared<ChangeOptions>();
        power->add_option("settings", *args,
                          "sleep <10s|30s|1m|2m|6m|10m|20m|30m>, wake on|off, lightoff on|off, "
                          "response 0-20");
        AddApply(power, options);
        power->callback([&ctx, args, options] { RunPower(ctx, *args, options->apply); });
    }
    // light
    auto* light = app.add_subcommand("light", "Show and change the lighting");
    light->require_subcommand(1);
    light->add_subcommand("show", "Every lighting mode of the active profile")->callback([&ctx] {
        RunLightShow(ctx);
    });
    {
        auto* set = light->add_subcommand("set", "Choose a lighting mode and its settings");
        auto mode = std::make_shared<std::string>();
        auto args = std::make_shared<std::vector<std::string>>();
        auto options = std::make_shared<ChangeOptions>();
        // The first word goes to the mode and the rest to the settings. With a mode alone, the
        // change carries no levels or colours.
        set->add_option("mode", *mode, "0-5 or the mode's name")->required();
        set->add_option("settings", *args, "brightness <0-4>, speed <0-4>, colour <1-7> #rrggbb");
        AddApply(set, options);
        set->callback(
            [&ctx, mode, args, options] { RunLightSet(ctx, *mode, *args, options->apply); });
    }
    // Has no --apply option, since it always talks to the mouse.
    light->add_subcommand("reset", "The mouse's own lighting defaults (needs the mouse)")
        ->callback([&ctx] { RunLightReset(ctx); });
    // options, mouse-settings
    {
        // Has no --apply either: these options concern the desktop program and are not sent to a
        // mouse.
        auto* options = app.add_subcommand(
            "options", "Show or set autorun, the close button and the connection notices");
        auto args = std::make_shared<std::vector<std::string>>();
        options->add_option("settings", *args,
                            "autorun on|off, minimised on|off, close hide|exit, notify on|off");
        options->callback([&ctx, args] { RunOptions(ctx, *args); });
    }
    app.add_subcommand("mouse-settings", "Open the desktop's own mouse settings")->callback([&ctx] {
        RunMouseSettings(ctx);
    });
}

}  // namespace pointrix::cli
