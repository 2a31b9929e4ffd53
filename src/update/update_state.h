#pragma once

#include <string>

#include "update/update_flows.h"

namespace pointrix::update {

inline constexpr int kUpdateUnchecked = 0;
inline constexpr int kUpdateAvailable = 1;
inline constexpr int kUpdateNone = 2;

// What the checks remember between runs: the state of each and the last remote versions.
struct UpdateState {
    int software = kUpdateUnchecked;
    int firmware = kUpdateUnchecked;
    std::string remoteSoftwareVersion;  // the installer download uses this one
    std::string remoteFirmwareVersion;
};

// Takes in the result of a check: the remembered remote version is replaced (cleared when the
// server gave nothing usable); the state changes only when the check got to a comparison.
void ApplySoftwareCheck(UpdateState& state, const VersionCheck& check);
void ApplyFirmwareCheck(UpdateState& state, const VersionCheck& check);

}  // namespace pointrix::update
