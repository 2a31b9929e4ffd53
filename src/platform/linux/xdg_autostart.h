#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/autorun_entry.h"

namespace pointrix {

// The autostart entry of a desktop session: <autostart dir>/<caption>.desktop
// with Exec="<executable>" -autorun.
class XdgAutostartEntry final : public AutorunEntry {
  public:
    XdgAutostartEntry(std::filesystem::path autostartDir, std::string caption);
    // $XDG_CONFIG_HOME/autostart (else ~/.config/autostart).
    static XdgAutostartEntry ForUser(std::string_view caption);

    std::filesystem::path FilePath() const;
    bool Exists() const override;
    bool Write(const std::filesystem::path& executable) override;
    bool Remove() override;

  private:
    std::filesystem::path dir_;
    std::string caption_;
};

// The Exec value for a program and one plain argument: the program quoted
// as the desktop-entry rules ask, then the value escaped. Empty when the
// path holds a character no entry can carry (a control character).
std::string DesktopExecValue(const std::filesystem::path& executable, std::string_view argument);

// The whole entry file.
std::string AutostartEntryText(std::string_view caption, const std::string& execValue);

}  // namespace pointrix
