/*
 * Decides which stored rule fits the window in front, checks the names a rule may hold, and keeps
 * the on/off option of automatic switching. DecidingRule runs RuleMatches over the rules and takes
 * the enabled match with the smallest id, so the order of the vector does not matter.
 */
#include "app_profile_rules.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/settings_store.h"

namespace pointrix::features {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first so that std::equal cannot run past the end of b. The casts keep
    // negative char values out of std::tolower, for which they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsWindowsProgram(std::string_view name) {
    // More than four characters are needed, so a bare ".exe" with no name in front does not count.
    return name.size() > 4 && EqualNoCase(name.substr(name.size() - 4), ".exe");
}

bool SameProgram(std::string_view rule, std::string_view window) {
    // Two empty names must not match, or a rule that holds only a class would fit any window whose
    // program name is empty.
    if (rule.empty() || window.empty()) {
        return false;
    }
    // Windows file names do not tell letter cases apart; Linux ones do.
    return IsWindowsProgram(rule) && IsWindowsProgram(window) ? EqualNoCase(rule, window)
                                                              : rule == window;
}

bool ClassOf(std::string_view name, const FocusedWindow& window) {
    return !name.empty() && (name == window.instanceName || name == window.className);
}

}  // namespace

bool RuleMatches(const store::AppProfileRule& rule, const FocusedWindow& window) {
    if (window.window == 0) {
        return false;
    }
    if (SameProgram(rule.program, window.program) || ClassOf(rule.windowClass, window)) {
        return true;
    }
    return rule.program.starts_with("steam_app_") && ClassOf(rule.program, window);
}

std::optional<store::AppProfileRule> DecidingRule(const std::vector<store::AppProfileRule>& rules,
                                                  const FocusedWindow& window) {
    const store::AppProfileRule* best = nullptr;
    for (const auto& rule : rules) {
        // When rules 7 and 3 both match, 3 wins whichever comes first in the vector.
        if (rule.enabled && RuleMatches(rule, window) && (best == nullptr || rule.id < best->id)) {
            best = &rule;
        }
    }
    return best != nullptr ? std::optional(*best) : std::nullopt;
}

std::optional<std::string> CleanProgramName(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const auto last = text.find_last_not_of(" \t");
    const std::string_view name = text.substr(first, last - first + 1);
    // The length 5 is given because the set ends in a NUL; without it the literal would stop there
    // and a NUL in the name would go unnoticed.
    if (name.find_first_of(std::string_view("/\\\n\r\0", 5)) != std::string_view::npos ||
        name.size() > 255) {
        return std::nullopt;
    }
    return std::string(name);
}

bool AppProfileSwitchingOn(const SettingsStore& settings) {
    const auto read = settings.Read(kSettingAppProfileSwitching);
    return read.status != SettingsStore::ReadStatus::Value || read.value != "0";
}

bool SetAppProfileSwitching(SettingsStore& settings, bool on) {
    return settings.WriteInt(kSettingAppProfileSwitching, on ? 1 : 0);
}

}  // namespace pointrix::features
