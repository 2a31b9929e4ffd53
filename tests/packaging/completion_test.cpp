#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "packaging_paths.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

const fs::path kPackaging = fs::path(POINTRIX_SOURCE_DIR) / "data/packaging";

// What bash offers for the command line `line` (the cursor at its end), in
// its order, repeats kept.
std::vector<std::string> CompleteList(const std::string& line, const fs::path& cwd = {}) {
    const std::string bash = FindTool("bash");
    const std::string script =
        (cwd.empty() ? std::string() : "cd '" + cwd.string() + "' || exit 1\n") + "source '" +
        (kPackaging / "bash-completion/pointrixctl").string() + "' || exit 1\n" +
        "COMP_LINE=\"$1\"\n"
        "read -ra COMP_WORDS <<<\"$1\"\n"
        "[[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "_pointrixctl\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const auto run = RunProcess(bash, {"-c", script, "bash", line});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    // One offer a line: a file name may hold spaces.
    std::vector<std::string> words;
    std::istringstream in(run.out);
    for (std::string word; std::getline(in, word);) {
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    return words;
}

std::set<std::string> Complete(const std::string& line, const fs::path& cwd = {}) {
    const auto words = CompleteList(line, cwd);
    return {words.begin(), words.end()};
}

// The sub-commands and long options `pointrixctl --help` lists.
struct HelpNames {
    std::set<std::string> commands;
    std::set<std::string> options;
};

HelpNames FromHelp() {
    HelpNames names;
    const auto run = RunProcess((BinDir() / "pointrixctl").string(), {"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream in(run.out);
    std::string line;
    bool inCommands = false;
    while (std::getline(in, line)) {
        if (line.empty() || line.back() == ':') {
            inCommands = line == "Subcommands:" || line == "SUBCOMMANDS:";
            continue;
        }
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (inCommands) {
            names.commands.insert(first);
        } else if (first.starts_with('-')) {
            // "-h,--help" lists short and long forms together.
            std::istringstream forms(first);
            std::string form;
            while (std::getline(forms, form, ',')) {
                if (form.starts_with("--")) {
                    names.options.insert(form);
                }
            }
        }
    }
    return names;
}

// The words of the tag lines (the line after ".TP") of the manual's
// COMMANDS section, roff markup removed.
std::set<std::string> ManualCommands(const std::string& roff) {
    std::set<std::string> words;
    std::istringstream in(roff);
    std::string line;
    bool inSection = false;
    bool tag = false;
    while (std::getline(in, line)) {
        if (line.starts_with(".SH")) {
            inSection = line == ".SH COMMANDS";
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (line == ".TP") {
            tag = true;
            continue;
        }
        if (tag) {
            for (const std::string markup : {"\\fB", "\\fR", "\\fI"}) {
                std::string::size_type at;
                while ((at = line.find(markup)) != std::string::npos) {
                    line.replace(at, markup.size(), " ");
                }
            }
            // A minus sign in a command name (mouse\-settings) is a plain '-'.
            for (std::string::size_type at; (at = line.find("\\-")) != std::string::npos;) {
                line.replace(at, 2, "-");
            }
            for (auto& c : line) {
                if (c == ',' || c == '"' || c == '|' || c == '[' || c == ']') {
                    c = ' ';
                }
            }
            std::istringstream fields(line);
            std::string word;
            while (fields >> word) {
                if (!word.starts_with('.')) {
                    words.insert(word);
                }
            }
        }
        tag = false;
    }
    return words;
}

TEST(BashCompletion, CompletesCommandsSubCommandsAndOptions) {
    if (FindTool("bash").empty()) {
        GTEST_SKIP() << "bash is not installed";
    }
    const std::vector<std::pair<std::string, std::set<std::string>>> cases{
        {"pointrixctl pro", {"profile"}},
        {"pointrixctl d", {"describe", "devices", "dpi"}},
        {"pointrixctl profile ", {"list", "switch", "rename", "export", "import"}},
        {"pointrixctl profile sw", {"switch"}},
        {"pointrixctl --json macro ex", {"export", "export-all"}},
        // An option's value is not taken for the command.
        {"pointrixctl --data-dir /tmp fir", {"firmware"}},
        {"pointrixctl firmware ", {"upgrade"}},
        {"pointrixctl --j", {"--json"}},
        {"pointrixctl profile list --js", {"--json"}},
        {"pointrixctl --lang ", {"1033", "2052"}},
        {"pointrixctl info ", {}},
        {"pointrixctl rate ", {"125", "250", "500", "1000", "2000", "4000", "8000", "reset"}},
        {"pointrixctl power ", {"sleep", "wake", "lightoff", "response"}},
        {"pointrixctl power sleep 1", {"10s", "1m", "10m"}},
        {"pointrixctl power wake off lightoff ", {"on", "off"}},
        {"pointrixctl sensor liftoff ", {"1", "2"}},
        {"pointrixctl sensor ripple-control ", {"on", "off"}},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Complete(line), expected);
    }
}

TEST(BashCompletion, OffersFilesWhereACommandTakesOne) {
    if (FindTool("bash").empty()) {
        GTEST_SKIP() << "bash is not installed";
    }
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "fw-2.zip", "x"));
    ASSERT_TRUE(WriteFile(dir / "fw-notes.txt", "x"));
    ASSERT_TRUE(WriteFile(dir / "work.xml", "x"));
    fs::create_directory(dir / "fwdir");
    EXPECT_EQ(Complete("pointrixctl firmware upgrade fw", dir.path()),
              (std::set<std::string>{"fw-2.zip", "fwdir"}));
    EXPECT_EQ(Complete("pointrixctl profile import wo", dir.path()),
              (std::set<std::string>{"work.xml"}));
    EXPECT_EQ(Complete("pointrixctl --config-dir f", dir.path()), (std::set<std::string>{"fwdir"}));
    // A name with spaces is one offer, which readline quotes as a file name.
    ASSERT_TRUE(WriteFile(dir / "my profile.xml", "x"));
    EXPECT_EQ(Complete("pointrixctl profile import my", dir.path()),
              (std::set<std::string>{"my profile.xml"}));
    const auto registered =
        RunProcess(FindTool("bash"),
                   {"-c", "source '" + (kPackaging / "bash-completion/pointrixctl").string() +
                              "' && complete -p pointrixctl"});
    EXPECT_NE(registered.out.find("-o filenames"), std::string::npos) << registered.out;
}

// With the real tool, options and models come from the tool itself.
TEST(BashCompletion, AsksTheToolForItsOptionsAndModels) {
    if (FindTool("bash").empty()) {
        GTEST_SKIP() << "bash is not installed";
    }
    const std::string ctl = (BinDir() / "pointrixctl").string();
    std::set<std::string> models;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(POINTRIX_PRODUCT_CONFIG));
    for (const auto& mouse : doc.child("config").child("device").children("mouse")) {
        models.insert(mouse.attribute("device_attr").value());
    }
    ASSERT_FALSE(models.empty());
    EXPECT_EQ(Complete(ctl + " --model "), models);
    EXPECT_EQ(Complete(ctl + " describe "), models);
    EXPECT_EQ(Complete(ctl + " --json describe "), models);

    // Commands and sub-commands as the tool's help lists them.
    const HelpNames help = FromHelp();
    EXPECT_EQ(Complete(ctl + " "), help.commands);
    EXPECT_EQ(Complete(ctl + " update "), (std::set<std::string>{"check", "download"}));
    EXPECT_EQ(Complete(ctl + " no-such-command "), std::set<std::string>{});

    // A first argument with a fixed set of values offers them.
    if (help.commands.contains("write")) {
        const auto writeHelp = RunProcess(ctl, {"write", "--help"});
        std::smatch m;
        ASSERT_TRUE(std::regex_search(writeHelp.out, m, std::regex(R"(:\{([^}]*)\})")))
            << writeHelp.out;
        std::set<std::string> groups;
        std::istringstream list(m[1].str());
        std::string group;
        while (std::getline(list, group, ',')) {
            groups.insert(group);
        }
        EXPECT_EQ(Complete(ctl + " write "), groups);
        EXPECT_EQ(Complete(ctl + " write " + *groups.begin() + " "), std::set<std::string>{});
    }

    // Options are offered once each, global ones after a command too.
    const auto options = CompleteList(ctl + " catalog --");
    const std::set<std::string> unique(options.begin(), options.end());
    EXPECT_EQ(unique.size(), options.size());
    EXPECT_TRUE(unique.contains("--json"));
    EXPECT_TRUE(unique.contains("--first-model"));
    EXPECT_EQ(Complete(ctl + " catalog --fi"), (std::set<std::string>{"--first-model"}));
}

// A command or option added to the tool must reach the completion and the
// manual too.
TEST(BashCompletion, KnowsEveryCommandAndOptionOfTheTool) {
    if (FindTool("bash").empty()) {
        GTEST_SKIP() << "bash is not installed";
    }
    const HelpNames help = FromHelp();
    ASSERT_FALSE(help.commands.empty());
    ASSERT_TRUE(help.options.contains("--help"));
    const auto commands = Complete("pointrixctl ");
    const auto options = Complete("pointrixctl -");
    const std::string manual =
        ReadFile(fs::path(POINTRIX_BUILD_DIR) / "packaging/man/pointrixctl.1");
    const auto manualCommands = ManualCommands(manual);
    for (const auto& command : help.commands) {
        EXPECT_TRUE(commands.contains(command)) << command << " is not completed";
        EXPECT_TRUE(manualCommands.contains(command)) << command << " is not in the manual";
    }
    for (const auto& option : help.options) {
        EXPECT_TRUE(options.contains(option)) << option << " is not completed";
        std::string roff;
        for (const char c : option) {
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_NE(manual.find(roff), std::string::npos) << option << " is not in the manual";
    }
}

}  // namespace
}  // namespace pointrix::test
