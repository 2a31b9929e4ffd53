/*
 * Decides whether a command may work on the settings and the mouse itself, has to refuse, or can
 * hand its change to the running window. Both the refusing and the routing functions rest on
 * WindowHoldsSettings. RouteToWindow supplies the bus connection that CallWindow and CallWindowAt
 * need, and Answered turns a failed call into the one line the user sees.
 */
#include "gui_guard.h"

#include "app/device_catalog.h"
#include "app/session_bus_names.h"
#include "cli_support.h"
#include "platform/folders.h"
#include "platform/running_instance.h"
#include "platform/settings_lock.h"

namespace pointrix::cli {

namespace {

const char* const kWindowOwns =
    "the Pointrix window is running and owns the settings and the mouse; close it first";

std::filesystem::path ChosenDataFolder(const CliContext& ctx) {
    const StartupProductInfo product = ReadStartupProductInfo(ProductDir(ctx.productDir));
    return CliDataFolder(ctx, product.caption);
}

}  // namespace

bool WindowHoldsSettings(const std::filesystem::path& dataFolder) {
    // Either sign is enough. The second test takes no folder, so a running window counts whichever
    // data folder was asked about.
    return platform::IsSettingsLockHeld(dataFolder) || platform::IsGuiRunning();
}

bool RefuseWhileGuiRuns(CliContext& ctx, const std::filesystem::path& dataFolder) {
    if (!WindowHoldsSettings(dataFolder)) {
        return false;
    }
    Fail(ctx, kWindowOwns);
    return true;
}

bool RefuseWhileGuiRuns(CliContext& ctx) {
    return RefuseWhileGuiRuns(ctx, ChosenDataFolder(ctx));
}

// The caller may use window only after kThroughWindow: kAlone leaves the pointer as it was, and
// kRefused leaves it null with the failure already reported.
WindowRoute RouteToWindow(CliContext& ctx, std::unique_ptr<WindowBus>& window) {
    if (!WindowHoldsSettings(ChosenDataFolder(ctx))) {
        return WindowRoute::kAlone;
    }
    window = WindowBus::Connect();
    if (window == nullptr) {
        Fail(ctx, kWindowOwns);
        return WindowRoute::kRefused;
    }
    return WindowRoute::kThroughWindow;
}

namespace {

bool Answered(CliContext& ctx, const WindowCall& call) {
    if (call.done) {
        return true;
    }
    // An unreached window is tested first, since errorName matters only for a call that got there.
    if (!call.reached) {
        Fail(ctx, kWindowOwns);
    } else if (call.errorName == bus::kErrorWriteFailed ||
               call.errorName == bus::kErrorReadFailed ||
               call.errorName == bus::kErrorMacroTooLong) {
        // Said as without the window: the mouse did not take the change, or a button of it,
        // or answer the read.
        Fail(ctx, call.message);
    } else {
        Fail(ctx, "the Pointrix window refused: " + call.message);
    }
    return false;
}

}  // namespace

bool CallWindow(CliContext& ctx, WindowBus& window, const std::string& deviceAttr,
                const std::string& method, const std::vector<std::uint32_t>& args) {
    return Answered(ctx, window.CallDevice(deviceAttr, method, args));
}

std::optional<WindowCall> CallWindowAt(CliContext& ctx, WindowBus& window, const std::string& path,
                                       const char* interface, const std::string& method,
                                       const std::vector<WindowArgument>& args) {
    // The whole call is returned, not just success, so the caller can read what the reply carried.
    WindowCall call = window.Call(path, interface, method, args);
    if (!Answered(ctx, call)) {
        return std::nullopt;
    }
    return call;
}

}  // namespace pointrix::cli
