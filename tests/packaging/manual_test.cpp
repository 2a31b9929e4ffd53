// The installed manual of pointrixctl against the tool itself: every command
// of every level with its options, and the exit codes --help, the manual and
// the README name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so callers have to treat empty text as a
// failure themselves.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The manual writes hyphens as "\-", so a name has to pass through here before it is searched for:
// "--server" becomes "\-\-server".
std::string Roff(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return out;
}

// What one --help call prints, split into the names that the walk over the commands needs. The
// whole text is kept for the exit codes.
struct CommandHelp {
    std::vector<std::string> subcommands;
    std::vector<std::string> options;  // long names, --help aside
    std::string text;
};

// Runs the tool with the words of one command and --help; an empty path asks the tool itself. The
// output is read line by line, and an entry belongs to the last heading seen before it.
CommandHelp Help(const std::vector<std::string>& path) {
    std::vector<std::string> args = path;
    args.push_back("--help");
    const ProcessResult run = RunProcess((BinDir() / "pointrixctl").string(), args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    CommandHelp help;
    help.text = run.out;
    std::istringstream in(run.out);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        // A heading starts in the first column and ends in a colon, which tells it from the
        // indented entries below it.
        if (!line.empty() && line.back() == ':' && line.front() != ' ') {
            section = line;
            continue;
        }
        std::istringstream fields(line);
        std::string first;
        if (line.rfind("  ", 0) != 0 || !(fields >> first)) {
            continue;
        }
        if (section == "Subcommands:") {
            help.subcommands.push_back(first);
        } else if (section == "Options:") {
            // "-h,--help": the long name after the comma.
            const std::string name = first.substr(first.find(',') + 1);
            // Without a comma find gives npos, and adding 1 wraps to 0, so a word like "--server"
            // stays whole. Words without a long name fail the test for "--".
            if (name.rfind("--", 0) == 0 && name != "--help") {
                help.options.push_back(name);
            }
        }
    }
    return help;
}

// The manual's text for one command: from its tag to the next command's.
std::string ManualEntry(const std::string& manual, const std::string& command) {
    const std::string tag = ".TP\n\\fB" + Roff(command) + "\\fR";
    // Behind the bold name comes either more text or the end of the line, so both are tried. As
    // "\fR" has to follow the name at once, looking for "update" does not stop at "update check".
    std::size_t at = manual.find(tag + " ");
    if (at == std::string::npos) {
        at = manual.find(tag + "\n");
    }
    if (at == std::string::npos) {
        return {};
    }
    // The next command's tag starts a line with a bold word at the .TP level, not inside .RS.
    std::size_t end = at + tag.size();
    // Counts the open .RS blocks. A .TP inside one belongs to this command, for instance to one of
    // its options; at depth 0 it starts the next command.
    int depth = 0;
    std::istringstream rest(manual.substr(end));
    std::string entry;
    for (std::string line; std::getline(rest, line);) {
        if (line == ".RS") {
            ++depth;
        } else if (line == ".RE") {
            --depth;
        } else if (depth == 0 && (line == ".TP" || line.rfind(".SH", 0) == 0)) {
            break;
        }
        entry += line + "\n";
    }
    return entry;
}

// Collects the numbers caught by the pattern's first group, which must hold digits because stoi
// throws on anything else. The set drops order and repeats, so texts laid out differently can be
// compared.
std::set<int> CodesIn(const std::string& text, const std::regex& line) {
    std::set<int> codes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it) {
        codes.insert(std::stoi((*it)[1].str()));
    }
    return codes;
}

std::string Section(const std::string& text, const std::string& start, const std::string& next) {
    const std::size_t at = text.find(start);
    if (at == std::string::npos) {
        return {};
    }
    // The search for the end starts behind the opening text; otherwise ".SH " would be found in
    // ".SH OPTIONS" itself. When nothing follows, the piece runs to the end of the text.
    return text.substr(at, text.find(next, at + start.size()) - at);
}

class PointrixctlManual : public testing::Test {
  protected:
    const std::string manual_ =
        ReadText(fs::path(POINTRIX_BUILD_DIR) / "packaging/man/pointrixctl.1");
};

TEST_F(PointrixctlManual, ListsEveryCommandWithItsOptions) {
    ASSERT_FALSE(manual_.empty());
    // A walk over the command tree that starts with the empty path, the tool itself. Each round
    // takes one path, reads its help and adds a longer path for each subcommand: {"update"} leads
    // to {"update", "check"}. It ends when no path is left.
    std::vector<std::vector<std::string>> pending = {{}};
    int commands = 0;
    while (!pending.empty()) {
        // This must be a copy, since pop_back destroys the element that back() refers to.
        const std::vector<std::string> path = pending.back();
        pending.pop_back();
        const CommandHelp help = Help(path);
        std::string name;
        for (const std::string& word : path) {
            name += (name.empty() ? "" : " ") + word;
        }
        SCOPED_TRACE(name.empty() ? "pointrixctl" : name);
        if (!path.empty()) {
            ++commands;
            const std::string entry = ManualEntry(manual_, name);
            ASSERT_FALSE(entry.empty()) << name << " is not in the manual";
            for (const std::string& option : help.options) {
                EXPECT_NE(entry.find("\\fB" + Roff(option) + "\\fR"), std::string::npos)
                    << option << " of " << name << " is not in the manual";
            }
        } else {
            // The tool itself has no entry among the commands; its options stand in a section of
            // their own.
            const std::string options = Section(manual_, ".SH OPTIONS", ".SH ");
            for (const std::string& option : help.options) {
                EXPECT_NE(options.find("\\fB" + Roff(option) + "\\fR"), std::string::npos)
                    << option << " is not in the manual's OPTIONS";
            }
        }
        for (const std::string& sub : help.subcommands) {
            std::vector<std::string> next = path;
            next.push_back(sub);
            pending.push_back(next);
        }
    }
    // If the help could no longer be parsed, the walk would end after one round with nothing
    // compared. The lower bound makes that fail.
    EXPECT_GT(commands, 40);
}

TEST_F(PointrixctlManual, HelpManualAndReadmeNameTheSameExitCodes) {
    const std::set<int> help =
        CodesIn(Section(Help({}).text, "Exit status:", "\n\n"), std::regex(R"(\n  (\d+) +\S)"));
    // Each pattern begins with a newline, so a number inside a sentence does not count as a code.
    // This one also takes the newline after the number, so another line has to stand between two
    // codes.
    const std::set<int> manual =
        CodesIn(Section(manual_, ".SH EXIT STATUS", ".SH "), std::regex(R"(\n\.B (\d+)\n)"));
    const std::set<int> readme = CodesIn(
        Section(ReadText(fs::path(POINTRIX_SOURCE_DIR) / "README.md"), "## Exit status", "\n## "),
        std::regex(R"(\n\| (\d+) \|)"));
    // Comparing with a fixed set comes first: three texts in which no code was found would also
    // agree with each other.
    EXPECT_EQ(help, (std::set<int>{0, 1, 2, 3, 130}));
    EXPECT_EQ(manual, help);
    EXPECT_EQ(readme, help);
    // What the codes are for: a wrong command line and a missing mouse.
    EXPECT_EQ(RunProcess((BinDir() / "pointrixctl").string(), {"no-such-command"}).exitCode, 2);
}

}  // namespace
}  // namespace pointrix::test
