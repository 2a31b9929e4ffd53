#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/autorun_entry.h"
#include "platform/mouse_settings_launcher.h"

namespace pointrix {
class SettingsStore;
}

namespace pointrix::features {

// The platform's autorun entry and desktop mouse settings, by their old names here.
using pointrix::AutorunEntry;
using pointrix::MouseSettingsLauncher;

// The program's own options as the settings page shows them.
struct AppOptions {
    bool autorun = false;
    bool startMinimised = false;         // checked only while autorun is on
    bool startMinimisedEnabled = false;  // the box can be used only while autorun is on
    bool closeHides = false;             // exit_mode 1: the close button hides the window
    bool connectionNotices = false;      // a desktop notice when the mouse goes or comes back
};
AppOptions ReadAppOptions(SettingsStore& settings, const AutorunEntry& autorun);

// On: the entry is written (the start-minimised choice stays). Off: the
// start-minimised choice is stored as "0" and the entry removed. False when
// the entry could not be changed.
bool SetAutorun(SettingsStore& settings, AutorunEntry& autorun, bool on,
                const std::filesystem::path& executable);
bool SetStartMinimised(SettingsStore& settings, bool on);
bool SetCloseHides(SettingsStore& settings, bool hide);
// "notify_connection" 1: a desktop notice when a mouse disconnects or
// connects again; off unless stored as 1.
inline constexpr const char* kSettingConnectionNotices = "notify_connection";
bool ConnectionNoticesOn(SettingsStore& settings);
bool SetConnectionNotices(SettingsStore& settings, bool on);
// What the close button does: true hides the window; a missing, unreadable
// or other value ends the program. Read twice when the first read gives 0,
// as the first read may only have created the folder.
bool CloseButtonHides(SettingsStore& settings);

}  // namespace pointrix::features
