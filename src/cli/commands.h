#pragma once

#include <CLI/CLI.hpp>

#include <string>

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
// profile switch N --apply: the switch stored, then the full write of the
// new profile, with the mouse checked first so a missing one changes nothing.
void SwitchProfileAndWrite(CliContext& ctx, int index);
// monitor
void RegisterMonitorCommands(CLI::App& app, CliContext& ctx);

// A command with sub-commands that several files fill ("profile", "macro"):
// the existing one of that name, else a new one that requires a sub-command.
CLI::App* CommandGroup(CLI::App& app, const std::string& name, const std::string& description);
// macro show|new|rename|delete|add|set|export|export-all|import|bind
void RegisterMacroCommands(CLI::App& app, CliContext& ctx);
// profile export|import
void RegisterExchangeCommands(CLI::App& app, CliContext& ctx);
// firmware upgrade
void RegisterFirmwareCommands(CLI::App& app, CliContext& ctx);
// app-profile list|add|remove|enable|switching|watch
void RegisterAppProfileCommands(CLI::App& app, CliContext& ctx);
// button, dpi, rate, sensor, power, light, options, mouse-settings
void RegisterFeatureCommands(CLI::App& app, CliContext& ctx);
// button list (also under the name "buttons").
void ListButtons(CliContext& ctx);
// button set <code> <function>, for the commands that assign a function.
void SetButtonFunction(CliContext& ctx, const std::string& buttonCode, const std::string& function,
                       bool apply);

}  // namespace pointrix::cli
