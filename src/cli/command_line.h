// pointrixctl's whole command table: the global options and every command
// with its callback. The tool parses with it and its manual is printed
// from it, so the two cannot drift apart.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_context.h"

namespace pointrix::cli {

// The callbacks keep references to ctx: it must outlive the parse.
void BuildCommandLine(CLI::App& app, CliContext& ctx, const std::string& version);

// The same table cut to what argv can reach, as a start-up saving: the global
// options and the command file of argv's command word. The whole table when
// the word cannot be told or is unknown, and for --help, so every output stays
// that of the whole table. Returns whether it built the whole table.
bool BuildCommandLineFor(CLI::App& app, CliContext& ctx, const std::string& version, int argc,
                         const char* const* argv);

// Parses argv and runs the chosen command; help and usage errors go to out
// and err. Returns the exit code.
int ParseAndRun(CLI::App& app, CliContext& ctx, int argc, const char* const* argv,
                std::ostream& out, std::ostream& err);

// Every top-level command word, as the command files add them (a word two
// files fill appears twice).
std::vector<std::string_view> CommandWords();

}  // namespace pointrix::cli
