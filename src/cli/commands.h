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
// button, dpi, rate, sensor, power, light, options, mouse-settings
void RegisterFeatureCommands(CLI::App& app, CliContext& ctx);

}  // namespace pointrix::cli
