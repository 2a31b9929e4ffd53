#pragma once

#include "cli_context.h"

namespace pointrix::cli {

// The store and the mouse belong to one process at a time: while the
// Pointrix window runs, commands that change either refuse (one line on
// stderr, exit 1) and this returns true.
bool RefuseWhileGuiRuns(CliContext& ctx);

}  // namespace pointrix::cli
