/*
 * Guards the update state and the firmware transfer pointer with one mutex and hands the state out
 * as a copy.
 */
#include "worker/update_center.h"

namespace pointrix::update {

UpdateState UpdateCenter::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void UpdateCenter::ApplySoftwareCheck(const VersionCheck& check) {
    std::lock_guard lock(mutex_);
    update::ApplySoftwareCheck(state_, check);
}

void UpdateCenter::ApplyFirmwareCheck(const VersionCheck& check) {
    std::lock_guard lock(mutex_);
    update::ApplyFirmwareCheck(state_, check);
}

void UpdateCenter::SetFirmwareTransfer(HttpTransfer* transfer) {
    std::lock_guard lock(mutex_);
    firmware_ = transfer;
}

void UpdateCenter::StopAll() {
    software_.Stop();
    std::lock_guard lock(mutex_);
    // Stopped under the lock, so an owner that first calls SetFirmwareTransfer(nullptr) cannot
    // destroy the transfer in the middle of this call.
    if (firmware_ != nullptr) {
        firmware_->Stop();
    }
}

}  // namespace pointrix::update
