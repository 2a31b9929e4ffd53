// The numbers other threads queue for the device worker.
#pragma once

namespace pointrix::device {

inline constexpr int kTaskStartupRefresh = 1;
inline constexpr int kTaskArrivalRefresh = 2;
inline constexpr int kTaskRemovalRefresh = 3;
inline constexpr int kTaskReload = 4;
inline constexpr int kTaskWriteAll = 5;
inline constexpr int kTaskWriteButtons = 6;
inline constexpr int kTaskWriteLighting = 8;
inline constexpr int kTaskWriteDpiStages = 9;
inline constexpr int kTaskWriteDpiColours = 10;
inline constexpr int kTaskWriteReportRate = 11;
inline constexpr int kTaskWriteSensorOptions = 12;
inline constexpr int kTaskWritePowerOptions = 13;
inline constexpr int kTaskReadLighting = 17;
inline constexpr int kTaskDpiFactoryReset = 18;
inline constexpr int kTaskDeviceFactoryReset = 20;
inline constexpr int kTaskSoftwareCheck = 23;
inline constexpr int kTaskFirmwareCheck = 24;
inline constexpr int kTaskInstallerDownload = 26;
inline constexpr int kTaskFirmwareUpgrade = 27;

}  // namespace pointrix::device
