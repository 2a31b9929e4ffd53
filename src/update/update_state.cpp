#include "update/update_state.h"

namespace pointrix::update {

namespace {

void Apply(int& state, std::string& remembered, const VersionCheck& check) {
    remembered = check.remoteVersion;
    if (check.outcome == CheckOutcome::Newer) {
        state = kUpdateAvailable;
    } else if (check.outcome == CheckOutcome::NotNewer) {
        state = kUpdateNone;
    }
}

}  // namespace

void ApplySoftwareCheck(UpdateState& state, const VersionCheck& check) {
    Apply(state.software, state.remoteSoftwareVersion, check);
}

void ApplyFirmwareCheck(UpdateState& state, const VersionCheck& check) {
    Apply(state.firmware, state.remoteFirmwareVersion, check);
}

}  // namespace pointrix::update
