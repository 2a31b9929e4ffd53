// pointrixctl profile list|switch|rename, get, set, buttons, macro list: the
// settings store of the chosen model.
#include <charconv>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "cli_support.h"
#include "commands.h"
#include "gui_guard.h"
#include "localization/lan_text.h"
#include "model_choice.h"
#include "model_store.h"
#include "platform/folders.h"
#include "platform/running_instance.h"
#include "platform/trace.h"
#include "store/config_keys.h"
#include "store/profile_list.h"
#include "store/settings_database.h"

namespace pointrix::cli {

namespace {

namespace fs = std::filesystem;

// A decimal integer of 32 bits: an optional sign and digits, nothing else.
bool ParseDecimal(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is skipped first:
    // "+12" is parsed as "12".
    if (first != last && *first == '+') {
        ++first;
    }
    // Text without a single digit is refused here: an empty string, "+" or "-".
    if (first == last || (*first == '-' && first + 1 == last)) {
        return false;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    // Both tests are needed. "12a" parses as 12 but stops before the end, and "2147483648" is read
    // to the end but reports a range error.
    return ec == std::errc() && end == last;
}

// Profile numbers start at 1 and 0 stands for none. Commands that read or write a value call this
// after OpenModelStore, which fills in activeProfile.
bool RequireProfile(CliContext& ctx, const ModelStore& s) {
    if (s.activeProfile < 1) {
        Fail(ctx, "the settings database has no active profile: " + s.file.string());
        return false;
    }
    return true;
}

// Loads the list afresh on every call, so inside a transaction it sees the state that the
// following write will work on. found is assigned only on a match.
bool HasProfile(ModelStore& s, int index, store::ProfileInfo& found) {
    std::vector<store::ProfileInfo> profiles;
    s.db.LoadProfiles(profiles);
    for (const auto& p : profiles) {
        if (p.profile == index) {
            found = p;
            return true;
        }
    }
    return false;
}

// Both forms mark the active profile by comparing with the number read when the store was opened:
// plain text puts "* " before it and two spaces before the others, JSON gives each row an "active"
// flag.
void RunProfileList(CliContext& ctx) {
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kRead, s)) {
        return;
    }
    std::vector<store::ProfileInfo> profiles;
    s.db.LoadProfiles(profiles);
    if (ctx.json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& p : profiles) {
            rows.push_back({{"profile", p.profile},
                            {"name", p.name},
                            {"active", p.profile == s.activeProfile}});
        }
        PrintJson(rows);
    } else {
        std::string out;
        for (const auto& p : profiles) {
            out += (p.profile == s.activeProfile ? "* " : "  ") + std::to_string(p.profile) + "\t" +
                   TabField(p.name) + "\n";
        }
        PrintText(out);
    }
    ctx.exitCode = 0;
}

// Takes one of three ways: through the running window, through SwitchProfileAndWrite when --apply
// is given, or by changing the database alone. The window is asked first because it owns the store
// while it runs.
void RunProfileSwitch(CliContext& ctx, int index, bool apply) {
    std::unique_ptr<WindowBus> window;
    const WindowRoute route = RouteToWindow(ctx, window);
    if (route == WindowRoute::kRefused) {
        return;
    }
    if (window != nullptr) {
        // The window switches and sends the profile, as its chooser does.
        ModelStore s;
        // Read access is enough, because the window makes the change; the store is opened here
        // only to find the model's attribute and to check the number.
        store::ProfileInfo target;
        if (!OpenModelStore(ctx, StoreAccess::kRead, s)) {
            return;
        }
        // Checked before the call, so an unknown number gets the same message as without a window,
        // and the cast to unsigned below only sees the number of an existing profile.
        if (!HasProfile(s, index, target)) {
            Fail(ctx, "no profile " + std::to_string(index) + " (see pointrixctl profile list)");
            return;
        }
        if (CallWindow(ctx, *window, s.deviceAttr, "SwitchProfile",
                       {static_cast<std::uint32_t>(index)})) {
            PrintChange(ctx, {{"profile", index}}, "");
            ctx.exitCode = 0;
        }
        return;
    }
    // Reached only without a window. On the window's path the flag makes no difference, as the
    // window sends the profile to the mouse itself.
    if (apply) {
        SwitchProfileAndWrite(ctx, index);
        return;
    }
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s)) {
        return;
    }
    // Looked up and switched under one write lock.
    bool found = false;
    const bool switched = s.db.RunInTransaction([&] {
        store::ProfileInfo target;
        found = HasProfile(s, index, target);
        // The active profile is read back, and the switch counts as done only when the database
        // returns the number just written.
        return found && s.db.SetActiveProfile(index) && s.db.GetActiveProfile() == index;
    });
    if (!found) {
        Fail(ctx, "no profile " + std::to_string(index) + " (see pointrixctl profile list)");
        return;
    }
    if (!switched) {
        Fail(ctx, "cannot switch to profile " + std::to_string(index) + ": " + s.lastTrace);
        return;
    }
    PrintChange(ctx, {{"profile", index}}, "");
    ctx.exitCode = 0;
}

void RunProfileRename(CliContext& ctx, int index, const std::string& name) {
    // Refused before the store is opened, so an empty name cannot cause a new database to be
    // created.
    if (name.empty()) {
        Fail(ctx, "a profile name cannot be empty");
        return;
    }
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s)) {
        return;
    }
    bool found = false;
    // The lookup and the rename share one transaction, so the profile cannot vanish between them,
    // and RenameProfile is not called for a number that does not exist.
    const bool renamed = s.db.RunInTransaction([&] {
        store::ProfileInfo target;
        found = HasProfile(s, index, target);
        return found && s.db.RenameProfile(index, name);
    });
    if (!found) {
        Fail(ctx, "no profile " + std::to_string(index) + " (see pointrixctl profile list)");
        return;
    }
    if (!renamed) {
        Fail(ctx, "cannot rename profile " + std::to_string(index) + ": " + s.lastTrace);
        return;
    }
    PrintChange(ctx, {{"profile", index}, {"name", name}}, "");
    ctx.exitCode = 0;
}

// Needs no store, so its callers run it first and a mistyped key ends the command before any
// database is opened.
bool CheckKey(CliContext& ctx, const std::string& key) {
    if (!store::IsConfigKey(key)) {
        Fail(ctx, "unknown configuration key '" + key + "'");
        return false;
    }
    return true;
}

void RunGet(CliContext& ctx, const std::string& key) {
    ModelStore s;
    // The order matters: the key is checked before the store is opened, and RequireProfile needs
    // the opened store. The first failure stops the chain, so one problem gives one message.
    if (!CheckKey(ctx, key) || !OpenModelStore(ctx, StoreAccess::kRead, s) ||
        !RequireProfile(ctx, s)) {
        return;
    }
    std::string value;
    const bool stored = s.db.GetConfigValue(s.activeProfile, key, value);
    // JSON output is printed even for a missing value, with "value" null and "stored" false, and
    // the command then still fails below. Plain output prints nothing in that case.
    if (ctx.json) {
        PrintJson({{"profile", s.activeProfile},
                   {"key", key},
                   {"value", stored ? nlohmann::json(value) : nlohmann::json(nullptr)},
                   {"stored", stored}});
    } else if (stored) {
        PrintText(value + "\n");
    }
    if (!stored) {
        Fail(ctx, "profile " + std::to_string(s.activeProfile) + " has no stored " + key);
        return;
    }
    ctx.exitCode = 0;
}

// Changes only a value the active profile already has. The key and the number are both checked
// before the store is opened for change.
void RunSet(CliContext& ctx, const std::string& key, const std::string& text) {
    if (!CheckKey(ctx, key)) {
        return;
    }
    int value = 0;
    // The option arrives as text and is parsed here, so "12a" is refused with a message that names
    // the key and quotes the text.
    if (!ParseDecimal(text, value)) {
        Fail(ctx, "the value of " + key + " must be a decimal integer, not '" + text + "'");
        return;
    }
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s) || !RequireProfile(ctx, s)) {
        return;
    }
    // Read only to learn whether the key is stored; the old value itself is not used.
    std::string old;
    if (!s.db.GetConfigValue(s.activeProfile, key, old)) {
        Fail(ctx, "profile " + std::to_string(s.activeProfile) + " has no stored " + key +
                      "; nothing was changed");
        return;
    }
    if (!s.db.SetConfigInt(s.activeProfile, key, value)) {
        Fail(ctx, "cannot store " + key + ": " + s.lastTrace);
        return;
    }
    // Read back so that the report shows the text the database now holds and not the text typed:
    // "+5" was parsed to the integer 5 before it was stored.
    std::string now;
    s.db.GetConfigValue(s.activeProfile, key, now);
    PrintChange(ctx, {{"profile", s.activeProfile}, {"key", key}, {"value", now}, {"stored", true}},
                "");
    ctx.exitCode = 0;
}

void RunMacroList(CliContext& ctx) {
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kRead, s)) {
        return;
    }
    std::vector<store::Macro> macros;
    s.db.LoadMacros(macros);
    // The counts are fetched once for all macros, which avoids a query for each row.
    const std::map<int, int> counts = s.db.CountMacroEvents();
    const auto events = [&counts](int macroId) {
        const auto found = counts.find(macroId);
        // A macro without an entry in the map is shown with 0 events.
        return found == counts.end() ? 0 : found->second;
    };
    if (ctx.json) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& m : macros) {
            out.push_back({{"macro_id", m.macro_id},
                           {"name", m.name},
                           {"play_type", m.play_type},
                           {"play_times", m.play_times},
                           {"delay_type", m.delay_type},
                           {"delay_time", m.delay_time},
                           {"event_count", events(m.macro_id)}});
        }
        PrintJson(out);
    } else {
        std::string out;
        for (const auto& m : macros) {
            // The columns follow the order of the JSON fields above; a script may split on tabs,
            // so a new column belongs at the end.
            out += std::to_string(m.macro_id) + "\t" + TabField(m.name) + "\t" +
                   std::to_string(m.play_type) + "\t" + std::to_string(m.play_times) + "\t" +
                   std::to_string(m.delay_type) + "\t" + std::to_string(m.delay_time) + "\t" +
                   std::to_string(events(m.macro_id)) + " events\n";
        }
        PrintText(out);
    }
    ctx.exitCode = 0;
}

}  // namespace

// Finds the group or creates it, so that several registration functions can add commands to the
// same one in whichever order they run. The description counts only for the call that creates the
// group.
CLI::App* CommandGroup(CLI::App& app, const std::string& name, const std::string& description) {
    // Called with a filter, CLI11 looks through all registered subcommands; without one it returns
    // only those parsed on the command line, and there are none yet at registration.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        if (sub->get_name() == name) {
            return sub;
        }
    }
    CLI::App* group = app.add_subcommand(name, description);
    // Exactly one subcommand must follow, so "profile" alone is a parse error.
    group->require_subcommand(1);
    return group;
}

// Only ties the command line to the functions above; nothing is opened until a callback runs.
// Callbacks hold ctx by reference, so it must outlive the parsing.
void RegisterStoreCommands(CLI::App& app, CliContext& ctx) {
    CLI::App* profile = CommandGroup(app, "profile", "Profiles of the chosen model");
    auto* list = profile->add_subcommand("list", "List the profiles; * marks the active one");
    // Written straight into the shared context, where ChooseModel later reads it through
    // OpenModelStore.
    list->add_option("--model", ctx.model, "Model to work on: device_attr or device_type");
    list->callback([&ctx] { RunProfileList(ctx); });

    auto* switchTo = profile->add_subcommand("switch", "Make a profile the active one");
    // Each command's values live in shared pointers that its callback copies. CLI11 keeps
    // references to them, so plain local variables would be gone by the time the arguments are
    // parsed.
    auto switchIndex = std::make_shared<int>(0);
    auto switchApply = std::make_shared<bool>(false);
    switchTo->add_option("index", *switchIndex, "Profile number")->required();
    switchTo->add_flag("--apply", *switchApply,
                       "Also send the new profile's settings to the mouse");
    switchTo->callback(
        [&ctx, switchIndex, switchApply] { RunProfileSwitch(ctx, *switchIndex, *switchApply); });

    auto* rename = profile->add_subcommand("rename", "Rename a profile");
    auto renameIndex = std::make_shared<int>(0);
    auto renameName = std::make_shared<std::string>();
    rename->add_option("index", *renameIndex, "Profile number")->required();
    rename->add_option("name", *renameName, "New name")->required();
    rename->callback(
        [&ctx, renameIndex, renameName] { RunProfileRename(ctx, *renameIndex, *renameName); });

    auto* get = app.add_subcommand("get", "Print a configuration value of the active profile");
    auto getKey = std::make_shared<std::string>();
    get->add_option("key", *getKey, "Configuration key")->required();
    get->callback([&ctx, getKey] { RunGet(ctx, *getKey); });

    auto* set = app.add_subcommand("set", "Store a configuration value in the active profile");
    auto setKey = std::make_shared<std::string>();
    // Kept as text so that RunSet can apply its own strict check and word the error itself.
    auto setValue = std::make_shared<std::string>();
    set->add_option("key", *setKey, "Configuration key")->required();
    set->add_option("value", *setValue, "Decimal integer")->required();
    set->callback([&ctx, setKey, setValue] { RunSet(ctx, *setKey, *setValue); });

    // Calls ListButtons directly and takes no options of its own.
    app.add_subcommand("buttons", "The same as button list")->callback([&ctx] {
        ListButtons(ctx);
    });

    CLI::App* macro = CommandGroup(app, "macro", "The model's macros");
    auto* macroList = macro->add_subcommand("list", "List the macros");
    macroList->callback([&ctx] { RunMacroList(ctx); });
}

}  // namespace pointrix::cli
