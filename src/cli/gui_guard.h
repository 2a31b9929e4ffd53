#pragma once

#include <filesystem>

#include "cli_context.h"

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

}  // namespace pointrix::cli
