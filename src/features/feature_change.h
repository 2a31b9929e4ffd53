#pragma once

#include <string>

#include "device/task_codes.h"

namespace pointrix::features {

// Worker tasks a change asks for: the settings group to send (the worker's
// own numbers).
inline constexpr int kTaskNone = 0;
inline constexpr int kTaskWriteButtons = device::kTaskWriteButtons;
inline constexpr int kTaskWriteLighting = device::kTaskWriteLighting;
inline constexpr int kTaskWriteDpiStages = device::kTaskWriteDpiStages;
inline constexpr int kTaskWriteDpiColours = device::kTaskWriteDpiColours;
inline constexpr int kTaskWriteReportRate = device::kTaskWriteReportRate;
inline constexpr int kTaskWriteSensor = device::kTaskWriteSensorOptions;
inline constexpr int kTaskWritePower = device::kTaskWritePowerOptions;
inline constexpr int kTaskReadLighting = device::kTaskReadLighting;
inline constexpr int kTaskDpiReset = device::kTaskDpiFactoryReset;

enum class ChangeStatus {
    kStored,         // the value is in the store
    kNothingStored,  // accepted, but the store holds no row for it (default function)
    kRefused,        // a rule forbids the change; nothing stored
    kInvalid,        // the input is out of range or unknown; nothing stored
    kStoreFailed,    // the store did not take it
};

// What a change did, and what the caller queues. The GUI and the command
// line both go through these, so the store ends up the same either way.
struct [[nodiscard]] FeatureChange {
    ChangeStatus status = ChangeStatus::kStored;
    int task = kTaskNone;  // queue this task; kTaskNone: nothing to send
    std::string error;     // why, for kRefused / kInvalid / kStoreFailed
    // The message box the window shows for a refusal (text numbers).
    int titleText = 0;
    int messageText = 0;

    bool Accepted() const {
        return status == ChangeStatus::kStored || status == ChangeStatus::kNothingStored;
    }

    static FeatureChange Stored(int task) { return {ChangeStatus::kStored, task, {}, 0, 0}; }
    static FeatureChange Invalid(std::string why) {
        return {ChangeStatus::kInvalid, kTaskNone, std::move(why), 0, 0};
    }
    static FeatureChange StoreFailed(std::string why) {
        return {ChangeStatus::kStoreFailed, kTaskNone, std::move(why), 0, 0};
    }
};

}  // namespace pointrix::features
