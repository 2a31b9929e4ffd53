#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_context.h"
#include "window_bus.h"

namespace pointrix::cli {

// The window holds the settings of the data folder (the folder's settings
// lock), or runs for this user (its local socket).
bool WindowHoldsSettings(const std::filesystem::path& dataFolder);

// The store and the mouse belong to one process at a time: while the
// Pointrix window holds them, commands that change either refuse (one line
// on stderr, exit 1) and this returns true. Without a folder: the data
// folder the global options choose.
bool RefuseWhileGuiRuns(CliContext& ctx);
bool RefuseWhileGuiRuns(CliContext& ctx, const std::filesystem::path& dataFolder);

// Commands with a method on the window's session bus hand the change to a
// running window instead of refusing.
enum class WindowRoute {
    kAlone,          // no window holds the settings: the command does the work itself
    kThroughWindow,  // the window holds them and answers on the bus
    kRefused,        // the window holds them but cannot be reached: refused as before
};
WindowRoute RouteToWindow(CliContext& ctx, std::unique_ptr<WindowBus>& window);

// Calls a method of the model's object; false (one line on stderr, exit 1)
// when the window refused or did not answer.
bool CallWindow(CliContext& ctx, WindowBus& window, const std::string& deviceAttr,
                const std::string& method, const std::vector<std::uint32_t>& args = {});
// The same for any object and interface of the window; the reply's number
// when it sent one.
std::optional<WindowCall> CallWindowAt(CliContext& ctx, WindowBus& window, const std::string& path,
                                       const char* interface, const std::string& method,
                                       const std::vector<WindowArgument>& args = {});

}  // namespace pointrix::cli
