/*
 * Maps the options page to values in the settings store and to the autorun entry. Autorun itself
 * has no stored setting: the entry's existence is the option. Each stored flag is written as "1"
 * or "0" and counts as on only when it reads as 1.
 */
#include "app_options.h"

#include "platform/settings_store.h"

namespace pointrix::features {

AppOptions ReadAppOptions(SettingsStore& settings, const AutorunEntry& autorun) {
    AppOptions options;
    // Without the entry both start-minimised fields stay false, whatever the store still holds.
    if (autorun.Exists()) {
        options.autorun = true;
        options.startMinimisedEnabled = true;
        options.startMinimised = settings.ReadInt(kSettingAutorunMinimize) == 1;
    }
    options.closeHides = settings.ReadInt(kSettingExitMode) == 1;
    options.connectionNotices = ConnectionNoticesOn(settings);
    return options;
}

bool SetAutorun(SettingsStore& settings, AutorunEntry& autorun, bool on,
                const std::filesystem::path& executable) {
    if (on) {
        return autorun.Write(executable);
    }
    // Clearing the choice means a later switch-on begins with start-minimised off. The result
    // returned speaks for the entry alone.
    settings.WriteText(kSettingAutorunMinimize, "0");
    return autorun.Remove();
}

bool SetStartMinimised(SettingsStore& settings, bool on) {
    return settings.WriteText(kSettingAutorunMinimize, on ? "1" : "0");
}

bool SetCloseHides(SettingsStore& settings, bool hide) {
    return settings.WriteText(kSettingExitMode, hide ? "1" : "0");
}

bool ConnectionNoticesOn(SettingsStore& settings) {
    return settings.ReadInt(kSettingConnectionNotices) == 1;
}

bool SetConnectionNotices(SettingsStore& settings, bool on) {
    return settings.WriteText(kSettingConnectionNotices, on ? "1" : "0");
}

bool CloseButtonHides(SettingsStore& settings) {
    int mode = settings.ReadInt(kSettingExitMode);
    if (mode == 0) {
        mode = settings.ReadInt(kSettingExitMode);
    }
    return mode == 1;
}

}  // namespace pointrix::features
