/*
 * Names the one-byte codes that tell commands and unsolicited reports apart. Frame builders put a
 * command code in byte 1 of a frame, and DecodeNotification compares the first byte of a report
 * with the notify codes.
 */
#pragma once

#include <cstdint>

namespace pointrix::device {

// Command codes of the configuration interface.
enum CommandCode : std::uint8_t {
    // Write codes 0x02 to 0x07 each have a read code 0x10 higher, such as 0x03 and 0x13 for the
    // DPI stages.
    kCmdWriteReportRate = 0x02,
    kCmdWriteDpiStages = 0x03,
    kCmdWriteDpiColours = 0x04,
    kCmdWriteLighting = 0x05,
    kCmdWriteSensorOptions = 0x06,
    kCmdWritePowerOptions = 0x07,
    kCmdWriteMacro = 0x08,
    kCmdWriteButtonMap = 0x09,
    kCmdPrepareLightingRead = 0x0E,
    kCmdRestoreDefaults = 0x0F,
    kCmdDeviceInfo = 0x10,
    kCmdStartSettingsRead = 0x11,
    kCmdReadReportRate = 0x12,
    kCmdReadDpiStages = 0x13,
    kCmdReadDpiColours = 0x14,
    kCmdReadLighting = 0x15,
    kCmdReadSensorOptions = 0x16,
    kCmdReadPowerOptions = 0x17,
    kCmdReadReceiverVersion = 0x20,
};

// Unsolicited reports.
inline constexpr std::uint8_t kNotifyLink = 0xC0;
inline constexpr std::uint8_t kNotifyDpiStage = 0xC2;

// Status byte of an accepted reply.
inline constexpr std::uint8_t kStatusAccepted = 0x00;

}  // namespace pointrix::device
