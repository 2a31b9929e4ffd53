// The network side of the update tasks on a thread of its own: the software
// check, the firmware check and the installer download can wait for a slow
// server as long as they must while the device worker goes on with the
// mouse. Calls return at once; the jobs run one after another in call order
// and report exactly as the wrapped tasks do.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "worker/feature_seams.h"
#include "worker/update_center.h"

namespace pointrix::update {

class NetworkTaskThread final : public device::UpdateTasks {
  public:
    // center: its transfers are stopped when the thread ends.
    NetworkTaskThread(std::shared_ptr<device::UpdateTasks> tasks,
                      std::shared_ptr<UpdateCenter> center);
    // Drops the jobs not yet started, stops the running transfer and waits for
    // the thread at most stopTimeout; a job that does not end by then is left
    // to finish on its own (everything it uses stays alive with it).
    ~NetworkTaskThread() override;
    NetworkTaskThread(const NetworkTaskThread&) = delete;
    NetworkTaskThread& operator=(const NetworkTaskThread&) = delete;

    void CheckSoftware() override;
    void CheckFirmware(const std::string& firmwareUrl, const std::string& localVersion) override;
    void DownloadInstaller() override;

    // True once every job handed over so far has ended (for tests and shutdown).
    bool WaitIdle(std::chrono::milliseconds limit);

    static constexpr std::chrono::milliseconds kStopTimeout{1000};

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace pointrix::update
