#pragma once

#include <optional>
#include <string>

#include "store/settings_database.h"

namespace pointrix::test {

// The write pattern of the crash test. Transaction n, all or nothing:
//   profile (n % 4) + 1 renamed "seq n", its DPI and option keys set to n, its button rows
//   replaced by kButtonsPerStep rows carrying n, macro "m n" added with kStepsPerMacro steps
//   carrying n, and macro "m (n - kMacrosKept)" deleted.
inline constexpr int kCrashProfiles = 4;
inline constexpr int kButtonsPerStep = 5;
inline constexpr int kStepsPerMacro = 10;
inline constexpr int kMacrosKept = 8;
inline constexpr const char* kCrashModel = "crash";

// Runs transaction n; true when it committed.
bool WriteCrashStep(store::SettingsDatabase& db, int n);

// The number of the last transaction the file holds (0 for none), when every profile and
// macro is exactly as some whole transaction left it; otherwise nullopt and why.
std::optional<int> VerifyCrashSteps(store::SettingsDatabase& db, std::string& why);

}  // namespace pointrix::test
