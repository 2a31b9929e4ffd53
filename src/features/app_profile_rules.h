#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/focus_watcher.h"
#include "store/records.h"

namespace pointrix {
class SettingsStore;
}

namespace pointrix::features {

// The rule's program is the window's (a Windows ".exe" in any letter case),
// or its class is one of the window's two class parts. A program written as
// a game's class ("steam_app_<id>") matches that class too.
bool RuleMatches(const store::AppProfileRule& rule, const FocusedWindow& window);

// The enabled rule that decides for the window: the oldest that matches.
std::optional<store::AppProfileRule> DecidingRule(const std::vector<store::AppProfileRule>& rules,
                                                  const FocusedWindow& window);

// A program name a rule can keep: not empty after trimming, one line, no
// path separators. The trimmed name, or nothing.
std::optional<std::string> CleanProgramName(std::string_view text);

// The global on/off option of automatic switching, in the settings file;
// on unless it was turned off.
inline constexpr std::string_view kSettingAppProfileSwitching = "app_profile_switching";
bool AppProfileSwitchingOn(const SettingsStore& settings);
bool SetAppProfileSwitching(SettingsStore& settings, bool on);

}  // namespace pointrix::features
