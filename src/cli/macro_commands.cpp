// pointrixctl macro ...: the model's macro library, its events and macro files.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "commands.h"
#include "localization/lan_text.h"
#include "macros/event_arguments.h"
#include "macros/event_editing.h"
#include "macros/macro_files.h"
#include "macros/macro_library.h"
#include "macros/macro_naming.h"
#include "macros/monotonic_clock.h"
#include "model_store.h"

namespace pointrix::cli {

namespace {

using store::Macro;
using store::MacroEvent;

// Ids start at 1, so "0" and "-3" are refused like text that is no number. RunNew relies on the
// same rule when it takes an id of 0 or less as failure. On false, id may already hold the refused
// number and must not be used.
bool ParseId(CliContext& ctx, const std::string& text, int& id) {
    if (!ParseStrictNumber(text, id) || id <= 0) {
        Fail(ctx, "bad macro id '" + text + "'");
        return false;
    }
    return true;
}

// The macro of `idText` in an opened store.
bool FindMacro(CliContext& ctx, ModelStore& s, const std::string& idText, Macro& macro) {
    int id = 0;
    if (!ParseId(ctx, idText, id)) {
        return false;
    }
    if (!s.db.GetMacro(id, macro)) {
        Fail(ctx, "no macro " + idText + " (see pointrixctl macro list)");
        return false;
    }
    return true;
}

// Play and delay types go out as their stored numbers, the same ones that RunSet accepts. RunShow
// adds the events to this object under their own key.
nlohmann::json MacroJson(const Macro& m) {
    return {{"macro_id", m.macro_id},     {"name", m.name},
            {"play_type", m.play_type},   {"play_times", m.play_times},
            {"delay_type", m.delay_type}, {"delay_time", m.delay_time}};
}

// One line with tabs between the fields. A macro with id 3, name Jump, play type 0, 2 repeats,
// delay type 1, delay time 0 and 4 events gives 3, Jump, 0, 2, 1, 0 and "4 events".
std::string MacroLine(const Macro& m, int events) {
    return std::to_string(m.macro_id) + "\t" + TabField(m.name) + "\t" +
           std::to_string(m.play_type) + "\t" + std::to_string(m.play_times) + "\t" +
           std::to_string(m.delay_type) + "\t" + std::to_string(m.delay_time) + "\t" +
           std::to_string(events) + " events\n";
}

void RunShow(CliContext& ctx, const std::string& idText) {
    ModelStore s;
    Macro m;
    // The order in the condition matters: FindMacro reads from the store, so it may run only once
    // OpenModelStore has succeeded. The other commands that take an id use the same chain.
    if (!OpenModelStore(ctx, StoreAccess::kRead, s) || !FindMacro(ctx, s, idText, m)) {
        return;
    }
    std::vector<MacroEvent> events;
    s.db.LoadMacroEvents(m.macro_id, events);
    if (ctx.json) {
        nlohmann::json out = MacroJson(m);
        // Made as an array from the start, so a macro without events prints [] and not null.
        nlohmann::json rows = nlohmann::json::array();
        for (const MacroEvent& e : events) {
            // The key "timestamp" carries delay_time, the same number that stands in the fourth
            // column of the text form.
            rows.push_back({{"index", e.record_index},
                            {"type", e.type},
                            {"value", e.value},
                            {"timestamp", e.delay_time},
                            {"desc", e.desc}});
        }
        out["events"] = rows;
        PrintJson(out);
    } else {
        std::string out = MacroLine(m, static_cast<int>(events.size()));
        for (const MacroEvent& e : events) {
            out += "  " + std::to_string(e.record_index) + "\t" + std::to_string(e.type) + "\t" +
                   std::to_string(e.value) + "\t" + std::to_string(e.delay_time) + "\t" +
                   TabField(e.desc) + "\n";
        }
        PrintText(out);
    }
    ctx.exitCode = 0;
}

void RunNew(CliContext& ctx, const std::optional<std::string>& name) {
    // A name that was left out and an empty name are different cases: the first gets the default
    // name below, the second is refused before the store is opened.
    if (name && name->empty()) {
        Fail(ctx, "a macro name cannot be empty");
        return;
    }
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s)) {
        return;
    }
    int id = 0;
    if (name) {
        id = s.db.CreateMacro(*name);
    } else {
        // The macro page's New: the default name counts the macros there are.
        const bool kept = s.db.RunInTransaction([&] {
            std::vector<Macro> macros;
            // Counting the macros and adding the new one share one transaction, so the default
            // name fits the macros that are there when the row is written.
            id = macros::NewMacro(s.db, GetLanText(351), s.db.LoadMacros(macros));
            return id > 0;
        });
        if (!kept) {
            id = 0;  // its row went with the transaction that did not commit
        }
    }
    // Both ways of creating report failure as an id of 0 or less, so this one test covers a
    // refused name, a refused default macro and a transaction that was not kept.
    if (id <= 0) {
        Fail(ctx, "the settings store refused the macro: " + s.lastTrace);
        return;
    }
    PrintChange(ctx, {{"macro_id", id}}, std::to_string(id) + "\n");
    ctx.exitCode = 0;
}

void RunRename(CliContext& ctx, const std::string& idText, const std::string& name) {
    if (name.empty()) {
        Fail(ctx, "a macro name cannot be empty");
        return;
    }
    ModelStore s;
    Macro m;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s) || !FindMacro(ctx, s, idText, m)) {
        return;
    }
    // The active profile is passed along because its buttons bound to this macro take the new name
    // too.
    if (!macros::RenameMacro(s.db, s.activeProfile, m.macro_id, name).stored) {
        Fail(ctx, "cannot rename macro " + idText + ": " + s.lastTrace);
        return;
    }
    PrintChange(ctx, {{"macro_id", m.macro_id}, {"name", name}}, "");
    ctx.exitCode = 0;
}

void RunDelete(CliContext& ctx, const std::string& idText) {
    ModelStore s;
    Macro m;
    // Looking the macro up first gives an unknown id the "no macro" message, so a failure of
    // DeleteMacro below means that the store refused.
    if (!OpenModelStore(ctx, StoreAccess::kChange, s) || !FindMacro(ctx, s, idText, m)) {
        return;
    }
    if (!s.db.DeleteMacro(m.macro_id)) {
        Fail(ctx, "cannot delete macro " + idText + ": " + s.lastTrace);
        return;
    }
    PrintChange(ctx, {{"macro_id", m.macro_id}}, "");
    ctx.exitCode = 0;
}

void RunAdd(CliContext& ctx, const std::string& idText, const std::vector<std::string>& words) {
    std::vector<macros::RecordRow> rows;
    std::string error;
    // All words are turned into rows before the store is opened, so one bad event stops the
    // command with nothing appended and no write lock taken.
    if (!macros::RowsFromArguments(words, macros::SteadyMillisecondClock().NowMs(), rows, error)) {
        Fail(ctx, error);
        return;
    }
    ModelStore s;
    Macro m;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s) || !FindMacro(ctx, s, idText, m)) {
        return;
    }
    macros::RecordList list;
    std::string refusal;
    // Read and write under one write lock, so a second program appending at
    // the same time cannot overwrite these events with its own list.
    const bool saved = s.db.RunInTransaction([&] {
        macros::LoadEvents(s.db, m.macro_id, list);
        // The editor's rule, one event at a time: rows are added while the
        // list has at most 199.
        const int room = macros::kMaxRowsForInsert + 1 - list.ItemCount();
        // With 198 events stored, room is 2: two new rows fit and a third refuses them all, so no
        // part of the list is appended. A longer list, say 205 events, makes room -5, which the
        // message shows as 0. The cast keeps the comparison signed; against an unsigned size, -5
        // would become a huge number and let every row through.
        if (static_cast<int>(rows.size()) > room) {
            refusal = "macro " + idText + " has " + std::to_string(list.ItemCount()) +
                      " events; the editor takes at most " +
                      std::to_string(macros::kMaxRowsForInsert + 1) + ", so " +
                      std::to_string(room < 0 ? 0 : room) + " more at most";
            return false;
        }
        // The rows are moved into the list and must not be read after this; the later steps use
        // list.
        for (macros::RecordRow& row : rows) {
            list.Append(std::move(row));
        }
        return macros::SaveEvents(s.db, m.macro_id, list);
    });
    // A full macro also makes the transaction return false, so the refusal has to be tested before
    // saved. Otherwise the user would be told that the store had refused.
    if (!refusal.empty()) {
        Fail(ctx, refusal);
        return;
    }
    if (!saved) {
        Fail(ctx, "the settings store refused the events; the macro is unchanged: " + s.lastTrace);
        return;
    }
    // The mouse's limit is counted in device entries, not in editor rows, and going over it is
    // only a warning: the events are already saved and the command still succeeds.
    if (const int entries = macros::DeviceEntryCount(list.ToEvents(m.macro_id));
        entries > macros::kMaxDeviceEntries) {
        Warn(macros::TooLongForTheMouseText(m.macro_id, entries));
    }
    // The list lives outside the transaction, so its count includes the new rows: 198 stored and 2
    // added report 200.
    PrintChange(ctx, {{"macro_id", m.macro_id}, {"event_count", list.ItemCount()}}, "");
    ctx.exitCode = 0;
}

// "play <type>", "times <n>", "delay <type> <ms>" in any order.
void RunSet(CliContext& ctx, const std::string& idText, const std::vector<std::string>& words) {
    ModelStore s;
    Macro m;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s) || !FindMacro(ctx, s, idText, m)) {
        return;
    }
    // The repeat count is held apart from m until all words are read, because whether it is
    // allowed depends on the play type, which may come later on the line.
    bool timesGiven = false;
    int times = m.play_times;
    // The header has no step of its own: each branch moves past the words it used, 2 for play and
    // times, 3 for delay. "times 5 delay 0 0" is read at positions 0 and 2 and ends at 5.
    for (std::size_t i = 0; i < words.size();) {
        const std::string& word = words[i];
        // Reads the word at a position as a number from low to high, both included. A missing word
        // fails like a bad one and is shown as ''. The value may be overwritten even on failure,
        // which does no harm as the command then ends without saving.
        const auto number = [&](std::size_t at, int low, int high, const char* what, int& value) {
            if (at >= words.size() || !ParseStrictNumber(words[at], value) || value < low ||
                value > high) {
                Fail(ctx, std::string("bad ") + what + " '" +
                              (at < words.size() ? words[at] : std::string()) + "': give " +
                              std::to_string(low) + " to " + std::to_string(high));
                return false;
            }
            return true;
        };
        if (word == "play") {
            // This writes straight into m, which is a copy of the stored macro. Nothing reaches
            // the store before UpdateMacro, so a mistake in a later word leaves the macro as it
            // was.
            if (!number(i + 1, macros::kRepeatCount, macros::kLoopModeB, "play type",
                        m.play_type)) {
                return;
            }
            i += 2;
        } else if (word == "times") {
            // The upper limit depends on the model, so the same count can be accepted for one
            // mouse and refused for another.
            if (!number(i + 1, macros::kMinPlayTimes, macros::MaxPlayTimes(s.deviceCode),
                        "repeat count", times)) {
                return;
            }
            timesGiven = true;
            i += 2;
        } else if (word == "delay") {
            int ms = 0;
            if (!number(i + 1, macros::kNoDelay, macros::kFixedDelay, "delay type", m.delay_type)) {
                return;
            }
            const bool fixed = m.delay_type == macros::kFixedDelay;
            // The pause word is required for every delay type: "delay 0" alone fails here with an
            // empty pause. Only the fixed type asks for at least kMinPauseMs; the others accept 0,
            // and their number is dropped in the next step.
            if (!number(i + 2, fixed ? macros::kMinPauseMs : 0, macros::kMaxPauseMs, "pause", ms)) {
                return;
            }
            m.delay_time = fixed ? ms : 0;  // only a fixed pause is stored
            i += 3;
        } else {
            Fail(ctx, "unknown setting '" + word + "' (play <type>, times <n>, delay <type> <ms>)");
            return;
        }
    }
    // Tested after the loop, so "times 5 play 0" and "play 0 times 5" mean the same. "times 5"
    // alone is refused when the stored play type is not 0.
    if (timesGiven && m.play_type != macros::kRepeatCount) {
        Fail(ctx, "a repeat count needs play type 0");
        return;
    }
    // As the page saves them: a repeat count only with play type 0, else 1.
    m.play_times = m.play_type == macros::kRepeatCount ? times : 1;
    // Leaving play type 0 loses the old count: a macro with 5 repeats that is set to play 1 is
    // stored with 1, and a later "play 0" starts from 1, not 5.
    if (!s.db.UpdateMacro(m)) {
        Fail(ctx, "the settings store refused the settings: " + s.lastTrace);
        return;
    }
    PrintChange(ctx,
                {{"macro_id", m.macro_id},
                 {"play_type", m.play_type},
                 {"play_times", m.play_times},
                 {"delay_type", m.delay_type},
                 {"delay_time", m.delay_time}},
                "");
    ctx.exitCode = 0;
}

void RunExport(CliContext& ctx, const std::string& idText, const std::string& file) {
    ModelStore s;
    Macro m;
    if (!OpenModelStore(ctx, StoreAccess::kRead, s) || !FindMacro(ctx, s, idText, m)) {
        return;
    }
    // The file is given the shown name instead of the raw stored one. Text 351 is the same text
    // that RunNew hands over for default names.
    const std::string shown = macros::ShownMacroName(m.name, GetLanText(351), GetLanText(31));
    if (!macros::ExportSingleMacroFile(s.db, m.macro_id, shown, file)) {
        Fail(ctx, "cannot write " + file);
        return;
    }
    PrintChange(ctx, {{"macro_id", m.macro_id}, {"file", file}}, "");
    ctx.exitCode = 0;
}

void RunExportAll(CliContext& ctx, const std::string& file) {
    ModelStore s;
    // Exporting only reads, so the store is opened with kRead, unlike the commands that change it.
    if (!OpenModelStore(ctx, StoreAccess::kRead, s)) {
        return;
    }
    if (!macros::ExportMacroCollectionFile(s.db, file)) {
        Fail(ctx, "cannot write " + file);
        return;
    }
    PrintChange(ctx, {{"file", file}}, "");
    ctx.exitCode = 0;
}

void RunImport(CliContext& ctx, const std::string& file) {
    ModelStore s;
    if (!OpenModelStore(ctx, StoreAccess::kChange, s)) {
        return;
    }
    const macros::MacroImportResult result = macros::ImportMacroFile(s.db, file);
    // What was kept is shown even when the import stops part-way.
    std::string out;
    // An import that created nothing still prints an empty array, so a JSON reader gets the same
    // type each time.
    nlohmann::json created = nlohmann::json::array();
    for (const Macro& m : result.created) {
        out += std::to_string(m.macro_id) + "\t" + TabField(m.name) + "\n";
        created.push_back({{"macro_id", m.macro_id}, {"name", m.name}});
    }
    PrintChange(ctx, created, out);
    // This comes after the output on purpose: a partly failed import lists the macros it created
    // and then fails, so the list alone does not mean success. The exit code becomes 0 only when
    // the whole file was imported.
    if (result.status != macros::MacroImportStatus::kImported) {
        std::string message =
            "cannot import " + file + ": " + macros::MacroImportStatusText(result);
        if (result.failed > 0) {
            message += " (" + std::to_string(result.failed) + " not stored)";
        }
        Fail(ctx, message);
        return;
    }
    ctx.exitCode = 0;
}

}  // namespace

void RegisterMacroCommands(CLI::App& app, CliContext& ctx) {
    CLI::App* macro = CommandGroup(app, "macro", "The model's macros");

    // These holders are shared by several subcommands, which works because a run uses the words of
    // one of them. The callbacks copy the pointers, so the values outlive this function, which has
    // returned by the time the command line is parsed.
    auto id = std::make_shared<std::string>();
    auto text = std::make_shared<std::string>();
    auto file = std::make_shared<std::string>();
    auto words = std::make_shared<std::vector<std::string>>();

    auto* show = macro->add_subcommand("show", "Show a macro with its events");
    show->add_option("id", *id, "Macro id")->required();
    show->callback([&ctx, id] { RunShow(ctx, *id); });

    auto* made =
        macro->add_subcommand("new", "Add a macro with the default settings; prints its id");
    // Kept apart from the shared text holder because a plain string could not tell a missing name
    // from an empty one, and RunNew treats the two differently.
    auto newName = std::make_shared<std::optional<std::string>>();
    made->add_option("name", *newName, "Name (default: the macro page's name for a new macro)");
    made->callback([&ctx, newName] { RunNew(ctx, *newName); });

    auto* rename = macro->add_subcommand(
        "rename", "Rename a macro; buttons of the active profile bound to it take the name");
    rename->add_option("id", *id, "Macro id")->required();
    rename->add_option("name", *text, "New name")->required();
    rename->callback([&ctx, id, text] { RunRename(ctx, *id, *text); });

    auto* remove = macro->add_subcommand("delete", "Delete a macro and its events");
    remove->add_option("id", *id, "Macro id")->required();
    remove->callback([&ctx, id] { RunDelete(ctx, *id); });

    auto* add = macro->add_subcommand(
        "add", "Append events: down:<key> up:<key> bdown:<button> bup:<button> delay:<ms>");
    add->add_option("id", *id, "Macro id")->required();
    add->add_option("events", *words, "Events")->required();
    add->callback([&ctx, id, words] { RunAdd(ctx, *id, *words); });

    auto* set =
        macro->add_subcommand("set", "Change settings: play <0|1|2> times <n> delay <0|1|2> <ms>");
    set->add_option("id", *id, "Macro id")->required();
    set->add_option("settings", *words, "Settings")->required();
    set->callback([&ctx, id, words] { RunSet(ctx, *id, *words); });

    auto* exportOne = macro->add_subcommand("export", "Write one macro to a macro file");
    exportOne->add_option("id", *id, "Macro id")->required();
    exportOne->add_option("file", *file, "File to write")->required();
    exportOne->callback([&ctx, id, file] { RunExport(ctx, *id, *file); });

    auto* exportAll = macro->add_subcommand("export-all", "Write every macro to one macro file");
    exportAll->add_option("file", *file, "File to write")->required();
    exportAll->callback([&ctx, file] { RunExportAll(ctx, *file); });

    auto* import = macro->add_subcommand(
        "import", "Add the macros of a macro file (one macro or a collection)");
    import->add_option("file", *file, "File to read")->required();
    import->callback([&ctx, file] { RunImport(ctx, *file);
});

auto button = std::make_shared<std::string>();
// Starts as false, so without --apply the binding is not sent to the mouse by this command.
auto apply = std::make_shared<bool>(false);
auto* bind = macro->add_subcommand(
    "bind", "Bind a macro to a button of the active profile (button code 0 keeps its function)");
bind->add_option("button", *button, "Button code (see pointrixctl button list)")->required();
bind->add_option("id", *id, "Macro id")->required();
bind->add_flag("--apply", *apply, "Also send the macro and the button map to the mouse");
bind->callback([&ctx, button, id, apply] {
    int macroId = 0;
    // The id is checked here so that a bad one gets the same message as in the other macro
    // commands, and only a positive number is put into the "macro:" text. Id 12 becomes
    // "macro:12".
    if (!ParseId(ctx, *id, macroId)) {
        return;
    }
    // The button command's own path: the same checks, the macro sent
    // before the button map.
    SetButtonFunction(ctx, *button, "macro:" + std::to_string(macroId), *apply);
});
}  // namespace pointrix::cli

}  // namespace pointrix::cli
