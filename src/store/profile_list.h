#pragma once

#include <span>
#include <string>
#include <vector>

#include "config_keys.h"
#include "settings_database.h"

namespace pointrix::store {

inline constexpr int kProfilesOfNewDatabase = 4;

// "<word> 1" ... "<word> 4": the names of a new database's profiles.
std::vector<std::string> DefaultProfileNames(const std::string& profileWord);

// Writes a model's factory values over the configuration of one profile, in
// one transaction; false (and nothing changed) when a value was refused.
[[nodiscard]] bool ApplyFactoryValues(SettingsDatabase& db, int profile,
                                      const FactoryValues& values);

// Run when a device's settings are loaded: a database without profiles gets
// one per name (default configuration, then the factory values), the first
// one active, all in one transaction. Then makes sure one profile is active.
// Returns the active profile, 0 when there is none or a write failed (then
// nothing is changed).
[[nodiscard]] int InitializeProfileList(SettingsDatabase& db, std::span<const std::string> names,
                                        const FactoryValues& factoryValues);

// How a stored profile name is shown: a name starting with "Profile" or
// "配置" shows the language's profile word instead, then a space and the rest.
std::string ProfileDisplayName(const std::string& storedName, const std::string& profileWord);

}  // namespace pointrix::store
