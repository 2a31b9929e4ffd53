#include "gui_guard.h"

#include "app/device_catalog.h"
#include "cli_support.h"
#include "platform/folders.h"
#include "platform/running_instance.h"
#include "platform/settings_lock.h"

namespace pointrix::cli {

bool WindowHoldsSettings(const std::filesystem::path& dataFolder) {
    return platform::IsSettingsLockHeld(dataFolder) || platform::IsGuiRunning();
}

bool RefuseWhileGuiRuns(CliContext& ctx, const std::filesystem::path& dataFolder) {
    if (!WindowHoldsSettings(dataFolder)) {
        return false;
    }
    Fail(ctx, "the Pointrix window is running and owns the settings and the mouse; close it first");
    return true;
}

bool RefuseWhileGuiRuns(CliContext& ctx) {
    const StartupProductInfo product = ReadStartupProductInfo(ProductDir(ctx.productDir));
    return RefuseWhileGuiRuns(ctx, CliDataFolder(ctx, product.caption));
}

}  // namespace pointrix::cli
