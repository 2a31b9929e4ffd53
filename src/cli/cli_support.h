#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "app/device_catalog.h"
#include "cli_context.h"
#include "device/device_manager.h"
#include "platform/settings_store.h"

namespace pointrix::cli {

// Prints "pointrixctl: <message>" as one line on stderr and sets the exit code.
void Fail(CliContext& ctx, std::string_view message, int exitCode = 1);
// The same line for something the user should know of; the exit code stays.
void Warn(std::string_view message);

// Text on stdout as it stands.
void PrintText(std::string_view text);

// One JSON value on stdout (indent -1: on one line), with invalid UTF-8 replaced.
void PrintJson(const nlohmann::json& j, int indent = 2);

// What a change left, on stdout: under --json the one object, else the text
// (nothing when empty), so the window's path and the lone one print alike.
void PrintChange(const CliContext& ctx, const nlohmann::json& outcome, const std::string& text);

// --trace: every report sent or read goes to stderr, the rest to the trace log.
void TraceReportsToStderr(device::DeviceManager& devices);

// The product as the global options select it. Opening it also routes the
// trace to stderr when --trace is given, points text lookups at the product
// folder and sets the language (--lang, else the start-up choice, which a
// command-line run does not store).
struct CliProduct {
    std::filesystem::path dir;
    StartupProductInfo startup;
    SettingsStore settings;
    int language = 0;
    // config.xml as read for the start-up part, for the catalog to use; none
    // when it did not load.
    std::shared_ptr<const pugi::xml_document> config;
};
CliProduct OpenProduct(const CliContext& ctx);

// A name from a file or a user as a field of a printed line: tab and line
// breaks become spaces, other control characters (C0, DEL, C1) \xHH, so
// nothing reaches the terminal as a command and the line keeps its fields.
std::string TabField(std::string_view text);

// The data folder of this run: --data-dir, else the per-user one; a run on
// the simulator without --data-dir uses its "simulated" subfolder, so the
// simulated mouse never touches a real one's profiles.
std::filesystem::path CliDataFolder(const CliContext& ctx, std::string_view caption);

// Loads the catalog; on failure reports it (one line) and returns false.
bool LoadCatalog(CliContext& ctx, const CliProduct& product, DeviceCatalog& catalog);

}  // namespace pointrix::cli
