/*
 * Builds a manual page by copying a frame line by line and putting generated roff in place of its
 * marker lines. ManualPage drives this: each marker calls one section function, and the option and
 * command sections walk the CLI11 app for names, types and descriptions. The app must be fully
 * built before the call, because a command not yet registered is not printed. Parser text goes
 * through Roff before font codes are put around it, so the markup added here is not escaped along
 * with it.
 */
#include "manual_page.h"

#include <sstream>
#include <vector>

#include "exit_codes.h"

namespace pointrix::cli {

namespace {

// Text as roff shows it literally: hyphens that do not break, backslashes
// kept, and no line read as a request.
std::string Roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            out += "\\e";
        } else if (c == '\n') {
            // Roff would otherwise join the two lines when it fills the paragraph; .br forces the
            // break.
            out += "\n.br\n";
        } else {
            out += c;
        }
    }
    // At the start of a line roff takes a dot or an apostrophe for a request. The zero-width \& in
    // front prevents that: ".x" becomes "\&.x".
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

// CLI11 leaves options with an empty group out of its help, and the manual follows the same rule.
bool Shown(const CLI::Option* o) {
    return !o->get_group().empty();
}

// "--name TYPE", "-h, --help" or a positional "name...", in roff.
std::string OptionTag(const CLI::Option* o) {
    std::string tag;
    for (const std::string& s : o->get_snames()) {
        tag += (tag.empty() ? "" : ", ") + ("\\fB" + Roff("-" + s) + "\\fR");
    }
    for (const std::string& l : o->get_lnames()) {
        tag += (tag.empty() ? "" : ", ") + ("\\fB" + Roff("--" + l) + "\\fR");
    }
    // A plain flag has type size 0 and takes no value, so it gets no type word.
    if (o->get_type_size() != 0) {
        tag += " \\fI" + Roff(o->get_type_name()) + "\\fR";
        if (o->get_items_expected_max() > 1) {
            tag += "...";
        }
    }
    return tag;
}

std::string PositionalWord(const CLI::Option* o) {
    std::string word = "\\fI" + Roff(o->get_name()) + "\\fR";
    if (o->get_items_expected_max() > 1) {
        word += "...";
    }
    // Brackets mark an argument that may be left out, and they enclose the dots too: "[name...]".
    return o->get_required() ? word : "[" + word + "]";
}

std::vector<const CLI::Option*> Options(const CLI::App& app, bool positional) {
    return app.get_options([&](const CLI::Option* o) {
        return Shown(o) && o->get_positional() == positional && o != app.get_help_ptr();
    });
}

std::vector<const CLI::App*> Commands(const CLI::App& app) {
    return app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

void PrintOptionList(std::ostringstream& out, const std::vector<const CLI::Option*>& options) {
    for (const CLI::Option* o : options) {
        out << ".TP\n" << OptionTag(o) << "\n" << Roff(o->get_description()) << "\n";
    }
}

void PrintCommand(std::ostringstream& out, const CLI::App& command, const std::string& path) {
    // The path grows with each level of the recursion: "profile" and its subcommand "list" give
    // "profile list".
    const std::string name = path.empty() ? command.get_name() : path + " " + command.get_name();
    const auto options = Options(command, false);
    const auto subcommands = Commands(command);
    out << ".TP\n\\fB" << Roff(name) << "\\fR";
    if (!options.empty()) {
        out << " [\\fIoptions\\fR]";
    }
    for (const CLI::Option* p : Options(command, true)) {
        out << " " << PositionalWord(p);
    }
    if (!subcommands.empty()) {
        out << " \\fIcommand\\fR";
    }
    out << "\n" << Roff(command.get_description()) << "\n";
    if (!options.empty()) {
        out << ".RS\n";
        PrintOptionList(out, options);
        out << ".RE\n";
    }
    for (const CLI::App* sub : subcommands) {
        PrintCommand(out, *sub, name);
    }
}

std::string OptionSection(const CLI::App& app) {
    std::ostringstream out;
    std::vector<const CLI::Option*> options = Options(app, false);
    // Options skips the help flag so that it is not repeated under every command; here it is added
    // once, at the end. It must not be null, as PrintOptionList dereferences it.
    options.push_back(app.get_help_ptr());
    PrintOptionList(out, options);
    return out.str();
}

std::string CommandSection(const CLI::App& app) {
    std::ostringstream out;
    for (const CLI::App* command : Commands(app)) {
        PrintCommand(out, *command, "");
    }
    return out.str();
}

std::string ExitStatusSection() {
    std::ostringstream out;
    for (const ExitCodeMeaning& e : ExitCodes()) {
        out << ".TP\n.B " << e.code << "\n" << Roff(e.meaning) << "\n";
    }
    return out.str();
}

}  // namespace

std::string ManualPage(const CLI::App& app, std::string_view frame) {
    std::string page;
    std::istringstream in{std::string(frame)};
    for (std::string line; std::getline(in, line);) {
        // A marker counts only when it is the whole line; with a space or a carriage return after
        // it, it is copied as ordinary text.
        if (line == "@OPTIONS@") {
            page += OptionSection(app);
        } else if (line == "@COMMANDS@") {
            page += CommandSection(app);
        } else if (line == "@EXIT_STATUS@") {
            page += ExitStatusSection();
        } else {
            page += line + "\n";
        }
    }
    return page;
}

}  // namespace pointrix::cli
