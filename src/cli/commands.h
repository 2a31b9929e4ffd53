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
// profile list|switch|rename, get, set, buttons, macro list
void RegisterStoreCommands(CLI::App& app, CliContext& ctx);
// devices, info, read, write, reset
void RegisterDeviceCommands(CLI::App& app, CliContext& ctx);
// firmware upgrade
void RegisterFirmwareCommands(CLI::App& app, CliContext& ctx);

}  // namespace pointrix::cli
