// What the worker's update tasks and the window share: the update states,
// the remembered remote versions and the running transfers.
#pragma once

#include <mutex>

#include "update/http_client.h"
#include "update/update_state.h"

namespace pointrix::update {

class UpdateCenter {
  public:
    // A copy, safe from any thread.
    UpdateState State() const;
    void ApplySoftwareCheck(const VersionCheck& check);
    void ApplyFirmwareCheck(const VersionCheck& check);

    // The software check's and the installer download's transfer (worker thread).
    HttpTransfer& SoftwareTransfer() { return software_; }
    // The firmware download of a running upgrade; nullptr when none runs.
    void SetFirmwareTransfer(HttpTransfer* transfer);

    // Any thread: the running software transfer ends soon after.
    void StopSoftwareTransfer() { software_.Stop(); }
    // Any thread: every running transfer ends soon after (the program is closing).
    void StopAll();

  private:
    mutable std::mutex mutex_;
    UpdateState state_;
    HttpTransfer software_;
    HttpTransfer* firmware_ = nullptr;
};

}  // namespace pointrix::update
