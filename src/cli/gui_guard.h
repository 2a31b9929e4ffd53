#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli_context.h"
#include "window_bus.h"

namespace pointrix::cli {

// The store and the mouse belong to one process at a time: while the
// Pointrix window runs, commands that change either refuse (one line on
// stderr, exit 1) and this returns true.
bool RefuseWhileGuiRuns(CliContext& ctx);

// Commands with a method on the window's session bus hand the change to a
// running window instead of refusing.
enum class WindowRoute {
    kAlone,          // no window runs: the command does the work itself
    kThroughWindow,  // the window runs and answers on the bus
    kRefused,        // the window runs but cannot be reached: refused as before
};
WindowRoute RouteToWindow(CliContext& ctx, std::unique_ptr<WindowBus>& window);

// Calls a method of the model's object; false (one line on stderr, exit 1)
// when the window refused or did not answer.
bool CallWindow(CliContext& ctx, WindowBus& window, const std::string& deviceAttr,
                const std::string& method, const std::vector<std::uint32_t>& args = {});

}  // namespace pointrix::cli
