// pointrixctl's whole command table: the global options and every command
// with its callback. The tool parses with it and its manual is printed
// from it, so the two cannot drift apart.
#pragma once

#include <CLI/CLI.hpp>

#include "cli_context.h"

namespace pointrix::cli {

// The callbacks keep references to ctx: it must outlive the parse.
void BuildCommandLine(CLI::App& app, CliContext& ctx, const std::string& version);

}  // namespace pointrix::cli
