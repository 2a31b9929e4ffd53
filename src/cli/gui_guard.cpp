#include "gui_guard.h"

#include "cli_support.h"
#include "platform/running_instance.h"

namespace pointrix::cli {

bool RefuseWhileGuiRuns(CliContext& ctx) {
    if (!platform::IsGuiRunning()) {
        return false;
    }
    Fail(ctx, "the Pointrix window is running and owns the settings and the mouse; close it first");
    return true;
}

}  // namespace pointrix::cli
