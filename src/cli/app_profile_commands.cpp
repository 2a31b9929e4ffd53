// pointrixctl app-profile: the programs that choose the chosen model's
// profile while one of their windows is in front, and following focus
// without the window.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session_bus_names.h"
#include "cli_support.h"
#include "commands.h"
#include "feature_session.h"
#include "features/app_profile_edits.h"
#include "features/app_profile_rules.h"
#include "features/app_profile_switcher.h"
#include "features/profile_settings.h"
#include "gui_guard.h"
#include "model_store.h"
#include "platform/linux/xcb_focus_watcher.h"
#include "signal_pipe.h"
#include "store/records.h"

namespace pointrix::cli {

namespace {

using Clock = std::chrono::steady_clock;
using store::AppProfileRule;

// The lookup's result is not checked, so a rule whose profile has gone can still be listed.
// RunWatch checks it before it switches.
std::string ProfileName(const store::SettingsDatabase& db, int profile) {
    std::string name;
    db.GetProfileName(profile, name);
    return name;
}

// A rule's number as typed; a refusal names what was typed.
std::optional<int> RuleNumber(CliContext& ctx, const std::string& idText) {
    // Zero and negative numbers are refused along with text such as "3x", so the later casts to
    // uint32_t keep the value.
    int id = 0;
    if (!ParseStrictNumber(idText, id) || id <= 0) {
        Fail(ctx, "a rule is named by its number (see pointrixctl app-profile list), not '" +
                      idText + "'");
        return std::nullopt;
    }
    return id;
}

// A refused change of the rules, with where to look.
void FailChange(CliContext& ctx, const features::FeatureChange& change, const std::string& hint) {
    // The hint is joined on directly, so it has to bring its own leading space or colon, or be
    // empty.
    Fail(ctx, change.error + hint);
}

// The window runs: the change goes to it. Its model store is read only.
struct RuleRoute {
    // Null when this process is to change the store itself; the commands below branch on this
    // pointer to choose between a bus call and a direct edit.
    std::unique_ptr<WindowBus> window;
    ModelStore store;
};

// Decides who makes the change. On false the caller just returns, leaving the exit code as it is.
bool OpenRuleRoute(CliContext& ctx, RuleRoute& route) {
    const WindowRoute how = RouteToWindow(ctx, route.window);
    if (how == WindowRoute::kRefused) {
        return false;
    }
    // Opened for changes only when no window runs, so that two processes do not edit the same
    // rules. With a window the store is still needed, because its deviceAttr names the object to
    // call.
    return OpenModelStore(
        ctx, how == WindowRoute::kAlone ? StoreAccess::kChange : StoreAccess::kRead, route.store);
}

// Needs a route that OpenRuleRoute filled and whose window is not null: the pointer is
// dereferenced without a test. An empty result means the call failed.
std::optional<WindowCall> CallRules(CliContext& ctx, RuleRoute& route, const std::string& method,
                                    const std::vector<WindowArgument>& args) {
    return CallWindowAt(ctx, *route.window, bus::DeviceObjectPath(route.store.deviceAttr),
                        bus::kAppProfilesInterface, method, args);
}

// Reading needs no window route, as the store is opened for reading whether or not a window runs.
void RunList(CliContext& ctx) {
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kRead, s)) {
        return;
    }
    std::vector<AppProfileRule> rules;
    s.db.LoadAppProfileRules(rules);
    // The switch is one setting for all models and is kept in the product settings, not in the
    // model's store. Only the JSON form reports it.
    const bool on = features::AppProfileSwitchingOn(OpenProduct(ctx).settings);
    if (ctx.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& r : rules) {
            rows.push_back({{"rule", r.id},
                            {"program", r.program},
                            {"class", r.windowClass},
                            {"profile", r.profile},
                            {"profile_name", ProfileName(s.db, r.profile)},
                            {"enabled", r.enabled}});
        }
        PrintJson({{"switching", on}, {"rules", rows}});
    } else {
        // The columns keep the order given in the help text of `list`: id, on or off, profile,
        // program, class, profile name. The free texts go through TabField because a tab or line
        // break in them would upset the columns.
        std::string out;
        for (const auto& r : rules) {
            out += std::to_string(r.id) + "\t" + (r.enabled ? "on" : "off") + "\t" +
                   std::to_string(r.profile) + "\t" + TabField(r.program) + "\t" +
                   TabField(r.windowClass) + "\t" + TabField(ProfileName(s.db, r.profile)) + "\n";
        }
        PrintText(out);
    }
    ctx.exitCode = 0;
}

// The profile's form is checked before the route is opened, so a typing mistake is reported
// without touching the window or the store. Either branch then leaves the new rule's number in
// `id`, and the output is shared.
void RunAdd(CliContext& ctx, const std::string& programText, const std::string& profileText,
            const std::string& classText) {
    int profile = 0;
    if (!ParseStrictNumber(profileText, profile)) {
        Fail(ctx,
             "the profile is its number (see pointrixctl profile list), not '" + profileText + "'");
        return;
    }
    RuleRoute route;
    if (!OpenRuleRoute(ctx, route)) {
        return;
    }
    int id = 0;
    if (route.window != nullptr) {
        // The bus argument is unsigned, so -1 would arrive as 4294967295. The direct branch passes
        // the int as it is and takes its refusal from AddAppProfileRule.
        if (profile <= 0) {
            Fail(ctx, "no profile " + profileText + " (see pointrixctl profile list)");
            return;
        }
        const auto call = CallRules(ctx, route, "AddRule",
                                    {programText, classText, static_cast<std::uint32_t>(profile)});
        if (!call) {
            return;
        }
        id = static_cast<int>(call->number.value_or(0));
    } else {
        const features::AppProfileRuleAdded added =
            features::AddAppProfileRule(route.store.db, programText, classText, profile);
        // Tested ahead of the general refusal because the message differs: a store failure names
        // the database file and the last traced line, if there is one, while a refusal shows the
        // error of the change itself.
        if (added.change.status == features::ChangeStatus::kStoreFailed) {
            Fail(ctx, "cannot store the rule in " + route.store.file.string() +
                          (route.store.lastTrace.empty() ? "" : ": " + route.store.lastTrace));
            return;
        }
        if (!added.change.Accepted()) {
            // The hint depends on how the error text begins, so rewording "no profile" where the
            // error is made would silently drop the hint here. RunRuleProfile relies on the same
            // words.
            FailChange(ctx, added.change,
                       added.change.error.starts_with("no profile")
                           ? " (see pointrixctl profile list)"
                           : "");
            return;
        }
        id = added.id;
    }
    if (ctx.json) {
        PrintJson({{"rule", id}});
    } else {
        // The bare number, so a script can capture it and hand it to enable, profile or remove.
        PrintText(std::to_string(id) + "\n");
    }
    ctx.exitCode = 0;
}

// Remove (no state) or turn on or off one rule.
nlohmann::json RuleChangeOutcome(int id, const std::string& state) {
    // For rule 3, "off" gives {"rule":3,"enabled":false}, while a removal gives {"rule":3} with no
    // "enabled" key.
    nlohmann::json j = {{"rule", id}};
    if (!state.empty()) {
        j["enabled"] = state == "on";
    }
    return j;
}

// Serves both `remove` and `enable`: an empty state means removal, and the command line lets
// nothing but "on" or "off" through otherwise.
void RunRuleChange(CliContext& ctx, const std::string& idText, const std::string& state) {
    const std::optional<int> id = RuleNumber(ctx, idText);
    RuleRoute route;
    // The order matters: with a bad number the route is never opened, so just the one message
    // appears.
    if (!id || !OpenRuleRoute(ctx, route)) {
        return;
    }
    const auto number = static_cast<std::uint32_t>(*id);
    if (route.window != nullptr) {
        // Only whether the call succeeded counts here; a number in the reply is not looked at.
        const bool done =
            state.empty()
                ? CallRules(ctx, route, "RemoveRule", {number}).has_value()
                : CallRules(ctx, route, "EnableRule", {number, state == "on"}).has_value();
        if (done) {
            PrintChange(ctx, RuleChangeOutcome(*id, state), "");
            ctx.exitCode = 0;
        }
        return;
    }
    const features::FeatureChange change =
        state.empty() ? features::RemoveAppProfileRule(route.store.db, *id)
                      : features::EnableAppProfileRule(route.store.db, *id, state == "on");
    // A store failure is explained by the last trace line. Another refusal concerns the rule
    // itself, so the hint leads to the list of rules.
    if (!change.Accepted()) {
        FailChange(ctx, change,
                   change.status == features::ChangeStatus::kStoreFailed
                       ? (route.store.lastTrace.empty() ? "" : ": " + route.store.lastTrace)
                       : " (see pointrixctl app-profile list)");
        return;
    }
    PrintChange(ctx, RuleChangeOutcome(*id, state), "");
    ctx.exitCode = 0;
}

// Both numbers must be positive before the route is opened, so one check covers the bus call and
// the direct edit alike.
void RunRuleProfile(CliContext& ctx, const std::string& idText, const std::string& profileText) {
    const std::optional<int> id = RuleNumber(ctx, idText);
    if (!id) {
        return;
    }
    int profile = 0;
    if (!ParseStrictNumber(profileText, profile) || profile <= 0) {
        Fail(ctx,
             "the profile is its number (see pointrixctl profile list), not '" + profileText + "'");
        return;
    }
    RuleRoute route;
    if (!OpenRuleRoute(ctx, route)) {
        return;
    }
    if (route.window != nullptr) {
        if (CallRules(ctx, route, "SetRuleProfile",
                      {static_cast<std::uint32_t>(*id), static_cast<std::uint32_t>(profile)})) {
            PrintChange(ctx, {{"rule", *id}, {"profile", profile}}, "");
            ctx.exitCode = 0;
        }
        return;
    }
    const features::FeatureChange change =
        features::SetAppProfileRuleProfile(route.store.db, *id, profile);
    if (!change.Accepted()) {
        // Three cases, tested in this order: the store failed, so show its trace; the error starts
        // with "no profile", so point to the profile list; anything else is put down to the rule
        // number and points to the rule list.
        FailChange(ctx, change,
                   change.status == features::ChangeStatus::kStoreFailed
                       ? (route.store.lastTrace.empty() ? "" : ": " + route.store.lastTrace)
                   : change.error.starts_with("no profile")
                       ? " (see pointrixctl profile list)"
                       : " (see pointrixctl app-profile list)");
        return;
    }
    PrintChange(ctx, {{"rule", *id}, {"profile", profile}}, "");
    ctx.exitCode = 0;
}

// An empty state only reports. Otherwise the change is made first, by the window or directly, and
// the state is then reported from the settings.
void RunSwitching(CliContext& ctx, const std::string& state) {
    CliProduct product = OpenProduct(ctx);
    std::unique_ptr<WindowBus> window;
    if (!state.empty()) {
        // The window keeps the option in its settings and follows it at once.
        const WindowRoute how = RouteToWindow(ctx, window);
        if (how == WindowRoute::kRefused) {
            return;
        }
        // A running window gets the change as a call to its manager object; this process writes
        // the settings itself only when there is no window.
        if (window != nullptr) {
            if (!CallWindowAt(ctx, *window, bus::kManagerPath, bus::kManagerInterface,
                              "SetAppProfileSwitching", {state == "on"})) {
                return;
            }
            // The settings opened at the top were read before the window made its change, so they
            // are opened again to report the new state.
            product = OpenProduct(ctx);
        } else if (!features::SetAppProfileSwitching(product.settings, state == "on")) {
            Fail(ctx, "cannot store the choice in " + product.settings.FilePath().string());
            return;
        }
    }
    // Asked of the settings rather than repeated from the argument, so the output shows what is in
    // force.
    const bool on = features::AppProfileSwitchingOn(product.settings);
    if (ctx.json) {
        PrintJson({{"switching", on}});
    } else {
        PrintText(std::string(on ? "on" : "off") + "\n");
    }
    ctx.exitCode = 0;
}

// --- watch ---

void Note(const std::string& text) {
    // Notes go to stderr so that stdout carries nothing but the switch lines and can be piped.
    const std::string line = "pointrixctl: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// With program "gimp", instance "gimp" and class "Gimp" this gives "gimp (gimp, Gimp)". The
// brackets appear if either of the two names is known, and the other may then be blank.
std::string WindowText(const FocusedWindow& w) {
    if (w.window == 0) {
        return "no window";
    }
    std::string text = w.program.empty() ? std::string("(unknown program)") : w.program;
    if (!w.instanceName.empty() || !w.className.empty()) {
        text += " (" + w.instanceName + ", " + w.className + ")";
    }
    return text;
}

// `sendResult` is what switchTo in RunWatch left behind: empty when the mouse confirmed the write,
// otherwise the reason it did not.
void PrintSwitch(const CliContext& ctx, const store::SettingsDatabase& db,
                 const features::AppProfileSwitcher::Switch& s, const std::string& sendResult) {
    if (ctx.json) {
        // "sent" also requires s.done, because a switch that was refused leaves the text of an
        // earlier one in sendResult. The -1 is nlohmann's indent for compact output, one line per
        // switch.
        PrintJson({{"program", s.window.program},
                   {"instance", s.window.instanceName},
                   {"class", s.window.className},
                   {"from", s.from},
                   {"to", s.to},
                   {"profile_name", ProfileName(db, s.to)},
                   {"rule", s.ruleId},
                   {"switched", s.done},
                   {"sent", s.done && sendResult.empty()}},
                  -1);
    } else {
        std::string line = WindowText(s.window) + ": profile " + std::to_string(s.from) + " -> " +
                           std::to_string(s.to) + " \"" + ProfileName(db, s.to) + "\", ";
        // Rule 0 stands for no rule: the profile goes back to the earlier one. A full line reads:
        // gimp (gimp, Gimp): profile 1 -> 3 "Drawing", rule 2, sent.
        line += s.ruleId != 0 ? "rule " + std::to_string(s.ruleId) : "back to the earlier profile";
        if (!s.done) {
            line += ", not switched (the profile is missing or the store refused)";
        } else {
            line += sendResult.empty() ? ", sent" : ", stored but not sent: " + sendResult;
        }
        PrintText(line + "\n");
    }
    // Piped output is block buffered, so without the flush a reader would see switches long after
    // they happened.
    std::fflush(stdout);
}

// Checks everything that could make following pointless before it opens the mouse: the option, an
// enabled rule, then a desktop that reports focus. A `seconds` of 0 means no time limit.
void RunWatch(CliContext& ctx, double seconds) {
    FeatureSession s;
    if (!OpenFeatureSession(ctx, s, true)) {
        return;
    }
    if (!features::AppProfileSwitchingOn(s.product.settings)) {
        Fail(ctx,
             "automatic profile switching is turned off (pointrixctl app-profile switching on)");
        return;
    }
    std::vector<AppProfileRule> rules;
    s.db.LoadAppProfileRules(rules);
    // True for an empty list too, so having no rules and having only disabled ones get the same
    // message.
    if (std::none_of(rules.begin(), rules.end(), [](const auto& r) { return r.enabled; })) {
        Fail(ctx, "the " + s.model->name +
                      " has no enabled rule (pointrixctl app-profile add <program> <profile>)");
        return;
    }
    XcbFocusWatcher watcher;
    std::string why;
    if (!watcher.Start(&why)) {
        Fail(ctx, "automatic profile switching is not available on this desktop: " + why);
        return;
    }
    ApplyDevice mouse;
    if (!OpenApplyDevice(ctx, s, mouse)) {
        return;
    }

    // Declared outside the callbacks because switchTo writes it and the loop below reads it. The
    // callbacks capture locals by reference, so the switcher must not outlive this function.
    std::string sendResult;
    features::AppProfileSwitcher::Host host;
    host.rules = [&] {
        // Loaded from the store on each call instead of reusing `rules` above, so later edits
        // count. Switching turned off is presented to the switcher as having no rules.
        std::vector<AppProfileRule> now;
        if (features::AppProfileSwitchingOn(s.product.settings)) {
            s.db.LoadAppProfileRules(now);
        }
        return now;
    };
    host.activeProfile = [&] { return s.db.GetActiveProfile(); };
    host.switchTo = [&](int profile) {
        std::string name;
        // The name lookup serves as the test that the profile exists; it comes first so that a
        // missing profile is not made the active one.
        if (!s.db.GetProfileName(profile, name) || !s.db.SetActiveProfile(profile)) {
            return false;
        }
        sendResult.clear();
        // Written after the store has accepted the profile, so the mouse is not sent a profile
        // that the store refused to make active.
        bool sent = device::WriteAllSettingsFromProfile(*mouse.devices, s.db, profile,
                                                        s.device.lighting, mouse.sensor);
        if (!sent) {
            // Unplugged and back since the start: look for it once more.
            mouse.devices->Refresh();
            // The model is selected again after the refresh, and the second write is tried only if
            // that yields a current device. There is no third attempt.
            mouse.devices->SetSelectedModel(s.model->modelNumber);
            sent = mouse.devices->CurrentDevice() &&
                   device::WriteAllSettingsFromProfile(*mouse.devices, s.db, profile,
                                                       s.device.lighting, mouse.sensor);
        }
        if (!sent) {
            sendResult = "the " + s.model->name + " did not confirm the write";
        }
        // True even when the mouse did not confirm: the store has already switched, and the failed
        // write is reported through sendResult as "stored but not sent".
        return true;
    };
    features::AppProfileSwitcher switcher(host);

    // Makes Ctrl+C show up as a readable descriptor, so one poll can wait for it and for focus
    // changes together.
    SignalPipe signals;
    // The note shows whole seconds: a limit of 2.5 is announced as 2 s, though the end time below
    // keeps the fraction.
    Note("following the window in front for the " + s.model->name + " until Ctrl+C" +
         (seconds > 0 ? " or " + std::to_string(static_cast<int>(seconds)) + " s" : ""));
    const auto start = Clock::now();
    // The latest time point stands for "no end" (an optional here trips GCC 12's false
    // -Wmaybe-uninitialized in an optimised build).
    const Clock::time_point end = seconds > 0 ? start + std::chrono::duration_cast<Clock::duration>(
                                                            std::chrono::duration<double>(seconds))
                                              : Clock::time_point::max();
    bool interrupted = false;
    bool lost = false;
    // Each turn runs a switch that has come due, sleeps until the next due time, the end or an
    // event, then hands new focus changes to the switcher. A focus change does not switch here; it
    // is carried out by RunDue on a later turn.
    while (!interrupted && !lost) {
        const auto now = Clock::now();
        // Tested before RunDue, so a switch still waiting when the time runs out is dropped.
        if (now >= end) {
            break;
        }
        if (const auto done = switcher.RunDue(now)) {
            PrintSwitch(ctx, s.db, *done, sendResult);
        }
        auto wakeAt = end;
        if (const auto due = switcher.Due()) {
            wakeAt = std::min(wakeAt, *due);
        }
        // For poll, -1 means wait without limit: with no end and nothing due, only an event wakes
        // the loop.
        int timeout = -1;
        if (wakeAt != Clock::time_point::max()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now());
            // The cast to milliseconds rounds down, so 0.4 ms left would become 0 and the loop
            // would spin until the moment came. Adding one turns 0.4 into 1 and 12.7 into 13; a
            // time already past is raised to 0.
            timeout = static_cast<int>(std::max<long long>(0, left.count() + 1));
        }
        pollfd fds[2] = {{signals.Fd(), POLLIN, 0}, {watcher.EventFd(), POLLIN, 0}};
        if (poll(fds, 2, timeout) < 0) {
            // A signal can cut poll short before it fills in the events. The next turn polls again
            // and finds the signal pipe readable.
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        interrupted = (fds[0].revents & POLLIN) != 0;
        // Hang-ups and errors also lead to TakeChanges, so that the watcher gets to see the broken
        // connection.
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            for (const auto& change : watcher.TakeChanges()) {
                switcher.FocusChanged(change, Clock::now());
            }
            // A negative descriptor after the changes are taken is how the watcher tells that the
            // display has gone.
            lost = watcher.EventFd() < 0;
        }
    }
    // Comes before the normal ending, so a lost display counts as a failure even if Ctrl+C arrived
    // in the same turn.
    if (lost) {
        Fail(ctx, "the connection to the X11 display was lost; no longer following focus");
        return;
    }
    Note(interrupted ? "interrupted, stopping" : "time is up, stopping");
    ctx.exitCode = 0;
}

}  // namespace

// Only declares the commands; CLI11 runs the callbacks later, while it parses. They hold ctx by
// reference, so ctx has to live at least as long as the app.
void RegisterAppProfileCommands(CLI::App& app, CliContext& ctx) {
    auto* group = app.add_subcommand(
        "app-profile", "Programs that choose the profile while one of their windows is in front");
    // Exactly one subcommand is required, so a bare `app-profile` is refused with a usage error.
    group->require_subcommand(1);

    auto* list = group->add_subcommand("list",
                                       "The rules: id, on/off, profile, program, class, "
                                       "profile name");
    list->callback([&ctx] { RunList(ctx); });

    auto* add = group->add_subcommand(
        "add",
        "A rule: while <program> (the executable's file name, or a Windows program's "
        ".exe) is in front, <profile> is the active one; prints its id");
    // CLI11 writes into these strings after this function has returned, so they live on the heap
    // and the callback's copies of the pointers keep them alive.
    auto program = std::make_shared<std::string>();
    auto profile = std::make_shared<std::string>();
    auto windowClass = std::make_shared<std::string>();
    add->add_option("program", *program, "Program name (\"\" with --class for a class alone)")
        ->required();
    // Numbers are taken as text throughout so that the Run functions can refuse them in their own
    // words and quote what was typed.
    add->add_option("profile", *profile, "Profile number (pointrixctl profile list)")->required();
    add->add_option("--class", *windowClass,
                    "Also match windows of this class (WM_CLASS, e.g. steam_app_4410)");
    add->callback(
        [&ctx, program, profile, windowClass] { RunAdd(ctx, *program, *profile, *windowClass); });

    auto* remove = group->add_subcommand("remove", "Delete a rule");
    auto removeId = std::make_shared<std::string>();
    remove->add_option("id", *removeId, "Rule id (app-profile list)")->required();
    // The empty state tells RunRuleChange to delete the rule.
    remove->callback([&ctx, removeId] { RunRuleChange(ctx, *removeId, {}); });

    auto* enable = group->add_subcommand("enable", "Turn one rule on or off");
    auto enableId = std::make_shared<std::string>();
    auto state = std::make_shared<std::string>();
    enable->add_option("id", *enableId, "Rule id (app-profile list)")->required();
    // The Run functions compare the state with "on" only, so this check is what keeps a typing
    // mistake from counting as "off".
    enable->add_option("state", *state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    enable->callback([&ctx, enableId, state] { RunRuleChange(ctx, *enableId, *state); });

    auto* ruleProfile = group->add_subcommand("profile", "Change the profile a rule chooses");
    auto ruleId = std::make_shared<std::string>();
    auto ruleProfileNumber = std::make_shared<std::string>();
    ruleProfile->add_option("id", *ruleId, "Rule id (app-profile list)")->required();
    ruleProfile
        ->add_option("profile", *ruleProfileNumber, "Profile number (pointrixctl profile list)")
        ->required();
    ruleProfile->callback(
        [&ctx, ruleId, ruleProfileNumber] { RunRuleProfile(ctx, *ruleId, *ruleProfileNumber); });

    auto* switching = group->add_subcommand(
        "switching", "Automatic switching for every model: on, off, or without a value the state");
    auto switchingState = std::make_shared<std::string>();
    // Not required: left out, the string stays empty and RunSwitching only reports.
    switching->add_option("state", *switchingState, "on or off")
        ->check(CLI::IsMember({"on", "off"}));
    switching->callback([&ctx, switchingState] { RunSwitching(ctx, *switchingState); });

    auto* watch = group->add_subcommand(
        "watch",
        "Follow the window in front without the Pointrix window: switch profiles by the rules, "
        "send each to the mouse and print one line per switch, until Ctrl+C or --for runs out");
    // Zero can only mean that --for was not given, since PositiveNumber refuses a typed 0.
    auto seconds = std::make_shared<double>(0);
    watch->add_option("--for", *seconds, "Stop after this many seconds")
        ->check(CLI::PositiveNumber);
    watch->callback([&ctx, seconds] { RunWatch(ctx, *seconds); });
}

}  // namespace pointrix::cli
