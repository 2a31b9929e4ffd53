#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pointrix {
class SettingsStore;
}

namespace pointrix::features {

// The entry that starts the program when the user logs on. It exists exactly
// while autorun is on; one written by another tool counts as on too.
class AutorunEntry {
  public:
    virtual ~AutorunEntry() = default;
    virtual bool Exists() const = 0;
    // Starts `executable` with " -autorun"; false when nothing could be written.
    virtual bool Write(const std::filesystem::path& executable) = 0;
    // True also when there was no entry.
    virtual bool Remove() = 0;
};

// Opens the desktop's own mouse settings without waiting for them.
class MouseSettingsLauncher {
  public:
    enum class Result { kStarted, kNotFound, kFailed };
    struct Outcome {
        Result result = Result::kNotFound;
        std::string tool;   // what was started (or failed to start)
        std::string error;  // for kFailed
    };
    virtual ~MouseSettingsLauncher() = default;
    virtual Outcome Launch() = 0;
};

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
