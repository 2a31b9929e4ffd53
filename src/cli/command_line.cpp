/*
 * Builds the command table on a CLI11 app, parses argv with it and turns the outcome into an exit
 * code. Global options are added first, because CommandWord looks them up in the app to step over
 * them and find the command. BuildCommandLineFor then adds just the command files that list that
 * word, or all of them when in doubt. ParseAndRun comes last; the command's callback runs inside
 * the parse and leaves its result in the shared context.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "exit_codes.h"

namespace pointrix::cli {

namespace {

using Registrar = void (*)(CLI::App&, CliContext&);

// Each command file with the top-level words it adds, in the order --help lists them.
struct CommandFile {
    Registrar add;
    std::string_view words;  // separated by spaces
};

// The words must match what each registrar really adds. A word missing from every entry merely
// costs the full table, but a word shared by two files, such as "macro" or "profile", must stand
// in both entries: otherwise the short table would lack the sub-commands of the file left out.
constexpr std::array kCommandFiles = {
    CommandFile{RegisterCatalogCommands, "catalog describe"},
    CommandFile{RegisterTextCommands, "text"},
    CommandFile{RegisterDeviceCommands, "devices info read write reset"},
    CommandFile{RegisterUpdateCommands, "update"},
    CommandFile{RegisterStoreCommands, "profile get set buttons macro"},
    CommandFile{RegisterMacroCommands, "macro"},
    CommandFile{RegisterExchangeCommands, "profile"},
    CommandFile{RegisterMonitorCommands, "monitor"},
    CommandFile{RegisterFirmwareCommands, "firmware"},
    CommandFile{RegisterFeatureCommands,
                "button dpi rate sensor power light options mouse-settings"},
    CommandFile{RegisterAppProfileCommands, "app-profile"},
};

// The first word of a list separated by spaces, taken off its front.
std::string_view TakeWord(std::string_view& rest) {
    // "get set" yields "get" and leaves "set"; the next call yields "set" and leaves an empty
    // view, which ends the callers' loops. Words are separated by exactly one space, as a second
    // one would yield an empty word.
    const auto space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

bool AddsWord(const CommandFile& file, std::string_view word) {
    for (std::string_view rest = file.words; !rest.empty();) {
        // Whole words are compared, so "profile" does not match "app-profile".
        if (TakeWord(rest) == word) {
            return true;
        }
    }
    return false;
}

void AddGlobalOptions(CLI::App& app, CliContext& ctx, const std::string& version) {
    app.description("pointrixctl: configure Pointrix mice from the command line");
    app.set_version_flag("--version", "pointrixctl " + version);
    app.require_subcommand(1);
    app.fallthrough();  // global options also after the command
    app.footer(ExitStatusHelp());
    app.add_option("--product-dir", ctx.productDir, "Folder with config.xml, device/, language/");
    app.add_option("--data-dir", ctx.dataDir, "Folder for databases and downloads");
    app.add_option("--config-dir", ctx.configDir, "Folder for settings.ini");
    app.add_option("--lang", ctx.lang, "Language identifier (1033, 2052, ...)");
    app.add_option("--model", ctx.model, "Model to work on: device_attr or device_type");
    app.add_flag("--json", ctx.json, "Print tables as JSON");
    // The target is a vector, so CLI11 would by default let one --simulate take several values and
    // swallow the command word after them. With extra arguments off, each --simulate takes one
    // value, which CommandWord relies on too.
    app.add_option("--simulate", ctx.simulate,
                   "Use the built-in simulated mouse <device_attr|dev_id>[:cable|:receiver] "
                   "instead of real devices (repeatable)")
        ->allow_extra_args(false);
    app.add_option("--sim-state", ctx.simState,
                   "File that keeps the simulated mouse's memory between runs");
    app.add_flag("--trace", ctx.trace, "Write every report sent or read to stderr");
    // Usage errors are one line, like every other failure.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("pointrixctl: ") + e.what() + " (see --help)\n";
    });
}

bool IsHelpRequest(const CLI::App& app, std::string_view arg) {
    // The name is cut at "=", so a help option with a value attached is recognised as well.
    const CLI::Option* help = app.get_help_ptr();
    return help != nullptr && arg.starts_with('-') &&
           help->check_name(std::string(arg.substr(0, arg.find('='))));
}

// The command word argv names, found by stepping over the global options and
// their values as the table above the commands reads them; nothing when a
// word cannot be told for certain (help, "--", a short or unknown option, a
// value that looks like an option), so the caller builds everything.
std::optional<std::string_view> CommandWord(const CLI::App& app, int argc,
                                            const char* const* argv) {
    std::optional<std::string_view> word;
    // Starts at 1 to pass the program name. For "--lang 1033 info", --lang is known to take one
    // value, 1033 is stepped over, and "info" becomes the word.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (IsHelpRequest(app, arg)) {
            return std::nullopt;
        }
        if (word) {
            continue;  // only looked at for help
        }
        if (!arg.starts_with('-')) {
            word = arg;
            continue;
        }
        if (!arg.starts_with("--") || arg == "--") {
            return std::nullopt;
        }
        const auto equals = arg.find('=');
        const CLI::Option* option = app.get_option_no_throw(std::string(arg.substr(0, equals)));
        if (option == nullptr) {
            return std::nullopt;
        }
        if (option->get_items_expected_max() == 0 || equals != std::string_view::npos) {
            continue;  // a flag, or the value in the same word
        }
        // True for an ordinary option with a single value and for --simulate, which can be
        // repeated but takes one value each time. With any other arity the next word could be a
        // value or the command.
        const bool oneValue =
            option->get_items_expected_min() == 1 &&
            (option->get_items_expected_max() == 1 || !option->get_allow_extra_args());
        if (!oneValue || i + 1 >= argc || std::string_view(argv[i + 1]).starts_with('-')) {
            return std::nullopt;
        }
        ++i;
    }
    return word;
}

}  // namespace

void BuildCommandLine(CLI::App& app, CliContext& ctx, const std::string& version) {
    AddGlobalOptions(app, ctx, version);
    for (const CommandFile& file : kCommandFiles) {
        file.add(app, ctx);
    }
}

bool BuildCommandLineFor(CLI::App& app, CliContext& ctx, const std::string& version, int argc,
                         const char* const* argv) {
    AddGlobalOptions(app, ctx, version);
    const auto word = CommandWord(app, argc, argv);
    const bool whole =
        !word || std::none_of(kCommandFiles.begin(), kCommandFiles.end(),
                              [&](const CommandFile& file) { return AddsWord(file, *word); });
    for (const CommandFile& file : kCommandFiles) {
        // word is dereferenced only when whole is false, which implies that it has a value.
        if (whole || AddsWord(file, *word)) {
            file.add(app, ctx);
        }
    }
    return whole;
}

int ParseAndRun(CLI::App& app, CliContext& ctx, int argc, const char* const* argv,
                std::ostream& out, std::ostream& err) {
    try {
        app.parse(argc, argv);
        return ctx.exitCode;
    } catch (const CLI::ParseError& e) {
        // No command matched but a word was left over, as in "pointrixctl foo". Naming that word
        // tells more than the library's message about a missing sub-command.
        if (e.get_exit_code() != 0 && app.get_subcommands().empty() && !app.remaining().empty()) {
            err << "pointrixctl: unknown command '" << app.remaining().front()
                << "' (see --help)\n";
            return kExitUsage;
        }
        // CLI11 also throws for --help and --version, with exit code 0, so those count as success;
        // its various nonzero codes all become kExitUsage.
        return app.exit(e, out, err) == 0 ? kExitSuccess : kExitUsage;
    }
}

std::vector<std::string_view> CommandWords() {
    std::vector<std::string_view> words;
    for (const CommandFile& file : kCommandFiles) {
        for (std::string_view rest = file.words; !rest.empty();) {
            words.push_back(TakeWord(rest));
        }
    }
    return words;
}

}  // namespace pointrix::cli
