// What other threads queue for the device worker. The numbers are part of
// the window messages and the traces, so they never change.
#pragma once

namespace pointrix::device {

enum class Task : int {
    kNone = 0,  // nothing to queue
    kStartupRefresh = 1,
    kArrivalRefresh = 2,
    kRemovalRefresh = 3,
    kReload = 4,
    kWriteAll = 5,
    kWriteButtons = 6,
    kWriteLighting = 8,
    kWriteDpiStages = 9,
    kWriteDpiColours = 10,
    kWriteReportRate = 11,
    kWriteSensorOptions = 12,
    kWritePowerOptions = 13,
    kReadLighting = 17,
    kDpiFactoryReset = 18,
    kDeviceFactoryReset = 20,
    kSoftwareCheck = 23,
    kFirmwareCheck = 24,
    kInstallerDownload = 26,
    kFirmwareUpgrade = 27,
};

// The task's number in traces and window messages.
constexpr int TaskNumber(Task task) {
    return static_cast<int>(task);
}

}  // namespace pointrix::device
