#pragma once

#include <string>
#include <vector>

#include "platform/mouse_settings_launcher.h"

namespace pointrix {

// One desktop's mouse settings tool: a program looked up on PATH and its
// arguments.
struct MouseSettingsTool {
    std::string program;
    std::vector<std::string> arguments;
};
// GNOME, KDE Plasma, Xfce, MATE, Cinnamon, LXQt, in this order.
std::vector<MouseSettingsTool> DefaultMouseSettingsTools();

// Starts the first tool found on PATH, without a shell and without waiting
// (the child is reaped in the background).
class DesktopMouseSettingsLauncher final : public MouseSettingsLauncher {
  public:
    // The PATH of the environment and the default tools.
    DesktopMouseSettingsLauncher();
    DesktopMouseSettingsLauncher(std::string searchPath, std::vector<MouseSettingsTool> tools);

    // The absolute file of the first tool found; empty when none is.
    std::string FindTool(const MouseSettingsTool** tool = nullptr) const;
    Outcome Launch() override;

  private:
    std::string searchPath_;
    std::vector<MouseSettingsTool> tools_;
};

}  // namespace pointrix
