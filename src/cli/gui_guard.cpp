#include "gui_guard.h"

#include "app/gui/instance_path.h"
#include "cli_support.h"

namespace pointrix::cli {

bool RefuseWhileGuiRuns(CliContext& ctx) {
    if (!gui::IsGuiInstanceRunning()) {
        return false;
    }
    Fail(ctx, "the Pointrix window is running and owns the settings and the mouse; close it first");
    return true;
}

}  // namespace pointrix::cli
