// The parts of the worker's tasks that belong to other features. Each runs
// on the worker thread, in the order the task gives, before the writes that
// follow it.
#pragma once

#include <memory>
#include <string>

#include "app/device_description.h"
#include "device/device_manager.h"
#include "store/settings_database.h"

namespace pointrix::device {

// The store part of a page reload (for example a profile's missing lighting
// rows); the display part goes through the DeviceView afterwards.
class PageReloader {
  public:
    virtual ~PageReloader() = default;
    virtual void ReloadButtons(int profile, const CurrentDevice& device) = 0;
    virtual void ReloadMacros(int profile, const CurrentDevice& device) = 0;
    virtual void ReloadReportRate(int profile, const CurrentDevice& device) = 0;
    virtual void ReloadLighting(int profile, const CurrentDevice& device) = 0;
    virtual void ReloadDpi(int profile, const CurrentDevice& device) = 0;
};

// Tasks 23, 24 and 26.
class UpdateTasks {
  public:
    virtual ~UpdateTasks() = default;
    // Shows the software version and asks the server for a newer one.
    virtual void CheckSoftware() = 0;
    // The model's firmware address and the local firmware version text
    // (empty while neither the release number nor the receiver version is known).
    virtual void CheckFirmware(const std::string& firmwareUrl, const std::string& localVersion) = 0;
    virtual void DownloadInstaller() = 0;
};

// Task 27, on the current device.
class FirmwareUpgrader {
  public:
    virtual ~FirmwareUpgrader() = default;
    virtual void Upgrade(DeviceManager& devices, const CurrentDevice& device) = 0;
};

// The store parts the feature logic has: a profile without lighting rows
// gets one per lighting mode the model enables. The other pages read the
// store as it is.
std::shared_ptr<PageReloader> MakeFeaturePageReloader(std::shared_ptr<store::SettingsDatabase> db);

// Until their features exist these do nothing and say so in the trace.
std::shared_ptr<UpdateTasks> MakeNullUpdateTasks();
std::shared_ptr<FirmwareUpgrader> MakeNullFirmwareUpgrader();

}  // namespace pointrix::device
