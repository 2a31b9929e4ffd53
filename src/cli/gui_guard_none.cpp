// Built without the desktop program: there is no window to wait for.
#include "gui_guard.h"

namespace pointrix::cli {

bool RefuseWhileGuiRuns(CliContext&) {
    return false;
}

}  // namespace pointrix::cli
