#include "gui_guard.h"

#include "cli_support.h"
#include "platform/running_instance.h"

namespace pointrix::cli {

namespace {

const char* const kWindowOwns =
    "the Pointrix window is running and owns the settings and the mouse; close it first";

}  // namespace

bool RefuseWhileGuiRuns(CliContext& ctx) {
    if (!platform::IsGuiRunning()) {
        return false;
    }
    Fail(ctx, kWindowOwns);
    return true;
}

WindowRoute RouteToWindow(CliContext& ctx, std::unique_ptr<WindowBus>& window) {
    if (!platform::IsGuiRunning()) {
        return WindowRoute::kAlone;
    }
    window = WindowBus::Connect();
    if (window == nullptr) {
        Fail(ctx, kWindowOwns);
        return WindowRoute::kRefused;
    }
    return WindowRoute::kThroughWindow;
}

bool CallWindow(CliContext& ctx, WindowBus& window, const std::string& deviceAttr,
                const std::string& method, const std::vector<std::uint32_t>& args) {
    const WindowCall call = window.CallDevice(deviceAttr, method, args);
    if (call.done) {
        return true;
    }
    if (!call.reached) {
        Fail(ctx, kWindowOwns);
    } else {
        Fail(ctx, "the Pointrix window refused: " + call.message);
    }
    return false;
}

}  // namespace pointrix::cli
