/*
 * Supplies update tasks and a firmware upgrader that do nothing but write an Info trace line.
 * WorkerTasks takes them when its dependencies leave these members empty, so it can call through
 * the pointers without testing for null.
 */
#include "feature_seams.h"

#include "platform/trace.h"

namespace pointrix::device {

namespace {

void NotYet(const std::string& what) {
    pointrix::Trace(pointrix::TraceLevel::Info,
                    "worker: " + what + ": not built yet, nothing done");
}

class NullUpdateTasks final : public UpdateTasks {
  public:
    void CheckSoftware() override { NotYet("task 23 software check"); }
    void CheckFirmware(const std::string&, const std::string&) override {
        NotYet("task 24 firmware check");
    }
    void DownloadInstaller() override { NotYet("task 26 installer download"); }
};

class NullFirmwareUpgrader final : public FirmwareUpgrader {
  public:
    // Returns without touching the device, so the caller's steps after an upgrade still run.
    void Upgrade(DeviceManager&, const CurrentDevice&) override {
        NotYet("task 27 firmware upgrade");
    }
};

}  // namespace

std::shared_ptr<UpdateTasks> MakeNullUpdateTasks() {
    return std::make_shared<NullUpdateTasks>();
}
std::shared_ptr<FirmwareUpgrader> MakeNullFirmwareUpgrader() {
    return std::make_shared<NullFirmwareUpgrader>();
}

}  // namespace pointrix::device
