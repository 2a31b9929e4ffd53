#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace pointrix::cli {
namespace {

using Words = std::vector<std::string>;

std::vector<CLI::App*> Children(CLI::App& app) {
    return app.get_subcommands([](CLI::App*) { return true; });
}

// Every command of the table by its path of words ("profile", "profile list", ...).
void CollectPaths(CLI::App& app, const Words& prefix, std::vector<Words>& paths) {
    for (CLI::App* sub : Children(app)) {
        Words path = prefix;
        path.push_back(sub->get_name());
        paths.push_back(path);
        CollectPaths(*sub, path, paths);
    }
}

CLI::App* Find(CLI::App& app, const Words& path) {
    CLI::App* at = &app;
    for (const std::string& word : path) {
        CLI::App* next = nullptr;
        for (CLI::App* sub : Children(*at)) {
            if (sub->get_name() == word) {
                next = sub;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
    }
    return at;
}

// What a parse chose: each parsed command with every option's raw values.
void DescribeParsed(const CLI::App& app, const std::string& path, std::string& text) {
    text += "[" + path + "]";
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() > 0) {
            text += " " + option->get_name() + "=";
            for (const std::string& value : option->results()) {
                text += "<" + value + ">";
            }
        }
    }
    for (const CLI::App* sub : app.get_subcommands()) {
        DescribeParsed(*sub, path + " " + sub->get_name(), text);
    }
}

struct Table {
    std::unique_ptr<CliContext> ctx = std::make_unique<CliContext>();
    std::unique_ptr<CLI::App> app = std::make_unique<CLI::App>();
    bool whole = true;
};

std::vector<const char*> Argv(const Words& args) {
    std::vector<const char*> argv{"pointrixctl"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return argv;
}

Table Build(bool lazy, const Words& args) {
    Table table;
    const auto argv = Argv(args);
    if (lazy) {
        table.whole = BuildCommandLineFor(*table.app, *table.ctx, "1.2.3",
                                          static_cast<int>(argv.size()), argv.data());
    } else {
        BuildCommandLine(*table.app, *table.ctx, "1.2.3");
    }
    return table;
}

struct Outcome {
    int exitCode = 0;
    std::string out;
    std::string err;
    std::string parsed;
    bool whole = true;
};

// Thrown where the tool would start the chosen command.
struct CommandReached {};

// The parse as the tool runs it, stopped where the command would start (the
// main table's own callback runs before any command's), so nothing outside
// the process is touched.
Outcome Parse(bool lazy, const Words& args) {
    Table table = Build(lazy, args);
    table.app->parse_complete_callback([] { throw CommandReached{}; });
    const auto argv = Argv(args);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    try {
        outcome.exitCode = ParseAndRun(*table.app, *table.ctx, static_cast<int>(argv.size()),
                                       argv.data(), out, err);
    } catch (const CommandReached&) {
        outcome.exitCode = -1;
    }
    outcome.out = out.str();
    outcome.err = err.str();
    DescribeParsed(*table.app, "pointrixctl", outcome.parsed);
    const CliContext& ctx = *table.ctx;
    outcome.parsed += " product=" + ctx.productDir + " data=" + ctx.dataDir +
                      " config=" + ctx.configDir + " lang=" + std::to_string(ctx.lang) +
                      " model=" + ctx.model + " json=" + std::to_string(ctx.json) +
                      " trace=" + std::to_string(ctx.trace) + " state=" + ctx.simState +
                      " simulate=" + std::to_string(ctx.simulate.size());
    for (const std::string& sim : ctx.simulate) {
        outcome.parsed += "<" + sim + ">";
    }
    outcome.whole = table.whole;
    return outcome;
}

std::string Joined(const Words& args) {
    std::string line;
    for (const std::string& arg : args) {
        line += (line.empty() ? "" : " ") + arg;
    }
    return line;
}

void ExpectSameOutcome(const Words& args, const Outcome& whole, const Outcome& lazy) {
    SCOPED_TRACE(Joined(args));
    EXPECT_EQ(lazy.exitCode, whole.exitCode);
    EXPECT_EQ(lazy.out, whole.out);
    EXPECT_EQ(lazy.err, whole.err);
    EXPECT_EQ(lazy.parsed, whole.parsed);
}

// Command lines whose command word is known are parsed with that command's
// file alone; the output, the parse and the exit code are those of the
// whole table either way.
TEST(CommandLine, TheCutTableParsesEveryLineAsTheWholeOne) {
    struct Case {
        Words args;
        bool whole;  // the cut table builds everything
    };
    const std::vector<Case> cases = {
        // Help, no command, a command word that cannot be told or is unknown.
        {{"--help"}, true},
        {{"-h"}, true},
        {{}, true},
        {{"--version"}, true},
        {{"--json"}, true},
        {{"info", "--help"}, true},
        {{"profile", "switch", "-h"}, true},
        {{"--json", "dpi", "set", "--help"}, true},
        {{"no-such-command"}, true},
        {{"--json", "no-such-command", "info"}, true},
        {{"--bogus", "info"}, true},
        {{"-x", "info"}, true},
        {{"--", "info"}, true},
        {{"--lang", "-5", "info"}, true},
        {{"--model", "--json", "info"}, true},
        {{"--model"}, true},
        {{"--simulate", "vireo"}, true},
        // Typical valid lines, global options before and after the word.
        {{"info"}, false},
        {{"--simulate", "vireo", "--sim-state", "/tmp/s", "info"}, false},
        {{"info", "--simulate", "vireo", "--sim-state", "/tmp/s"}, false},
        {{"--simulate=vireo", "--simulate", "falco:receiver", "devices"}, false},
        {{"--json", "devices", "--trace"}, false},
        {{"--lang", "2052", "--product-dir", "/p", "--data-dir", "/d", "--config-dir", "/c", "text",
          "7"},
         false},
        {{"--lang=1033", "catalog"}, false},
        {{"--model", "vireo", "dpi", "set", "1", "800"}, false},
        {{"dpi", "show", "--model", "vireo"}, false},
        {{"profile", "list", "--model", "falco"}, false},
        {{"--model", "vireo", "profile", "list"}, false},
        {{"profile", "switch", "2", "--apply"}, false},
        {{"profile", "export", "2", "/tmp/p.xml"}, false},
        {{"macro", "list"}, false},
        {{"macro", "show", "1"}, false},
        {{"set", "key", "5"}, false},
        {{"app-profile", "enable", "3", "on"}, false},
        {{"app-profile", "watch", "--for", "2.5"}, false},
        {{"firmware", "upgrade", "--unsigned", "/tmp/f.zip"}, false},
        {{"light", "set", "0"}, false},
        {{"update", "check"}, false},
        {{"monitor", "--for", "1"}, false},
        {{"--version", "info"}, false},
        // An unknown option, a missing argument, a bad value, a stray word.
        {{"info", "--bogus"}, false},
        {{"info", "-x"}, false},
        {{"get"}, false},
        {{"profile"}, false},
        {{"profile", "rename", "1"}, false},
        {{"profile", "nope"}, false},
        {{"info", "--model"}, false},
        {{"--lang", "abc", "info"}, false},
        {{"info", "--lang", "abc"}, false},
        {{"profile", "switch", "x"}, false},
        {{"app-profile", "enable", "1", "maybe"}, false},
        {{"app-profile", "watch", "--for", "-1"}, false},
        {{"info", "devices"}, false},
        {{"info", "no-such-command"}, false},
        {{"dpi", "set", "1", "800", "info"}, false},
        {{"info", "--", "x"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Outcome whole = Parse(false, c.args);
        const Outcome lazy = Parse(true, c.args);
        EXPECT_EQ(lazy.whole, c.whole);
        ExpectSameOutcome(c.args, whole, lazy);
    }
}

// Each command of the table, named alone (which mostly is a missing
// argument) and with its help: the same outcome, and the cut table holds the
// very same command, down to its help text.
TEST(CommandLine, EveryCommandIsTheSameInTheCutTable) {
    std::vector<Words> paths;
    const Table full = Build(false, {});
    CollectPaths(*full.app, {}, paths);
    ASSERT_GT(paths.size(), 50u);
    for (const Words& path : paths) {
        SCOPED_TRACE(Joined(path));
        ExpectSameOutcome(path, Parse(false, path), Parse(true, path));
        Words help = path;
        help.push_back("--help");
        ExpectSameOutcome(help, Parse(false, help), Parse(true, help));

        const Table cut = Build(true, path);
        EXPECT_FALSE(cut.whole);
        const CLI::App* cutCommand = Find(*cut.app, path);
        ASSERT_NE(cutCommand, nullptr);
        EXPECT_EQ(cutCommand->help(), Find(*full.app, path)->help());
    }
}

// The words the cut table knows are the whole table's commands, in its order.
TEST(CommandLine, TheCommandWordsAreTheWholeTablesCommands) {
    const Table full = Build(false, {});
    Words table;
    for (CLI::App* sub : Children(*full.app)) {
        table.push_back(sub->get_name());
    }
    Words known;
    std::set<std::string> seen;
    for (const std::string_view word : CommandWords()) {
        if (seen.insert(std::string(word)).second) {
            known.emplace_back(word);
        }
    }
    EXPECT_EQ(known, table);
}

}  // namespace
}  // namespace pointrix::cli
