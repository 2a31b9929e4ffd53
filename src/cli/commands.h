#pragma once

#include <CLI/CLI.hpp>

#include "cli_context.h"

namespace pointrix::cli {

// Each command group adds its sub-commands; the callbacks set ctx.exitCode.
// catalog, describe
void RegisterCatalogCommands(CLI::App& app, CliContext& ctx);
// text
void RegisterTextCommands(CLI::App& app, CliContext& ctx);
void RegisterUpdateCommands(CLI::App& app, CliContext& ctx);
// macro list|show|new|rename|delete|add|set|export|export-all|import
// (list only when no other group has added it)
void RegisterMacroCommands(CLI::App& app, CliContext& ctx);
// profile export|import
void RegisterExchangeCommands(CLI::App& app, CliContext& ctx);

}  // namespace pointrix::cli
