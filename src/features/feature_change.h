#pragma once

#include <string>

#include "device/task_codes.h"

namespace pointrix::features {

// The worker task a change asks for: the settings group to send.
using device::Task;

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
    Task task = Task::kNone;  // queue this task; kNone: nothing to send
    std::string error;        // why, for kRefused / kInvalid / kStoreFailed
    // The message box the window shows for a refusal (text numbers).
    int titleText = 0;
    int messageText = 0;

    bool Accepted() const {
        return status == ChangeStatus::kStored || status == ChangeStatus::kNothingStored;
    }

    static FeatureChange Stored(Task task) { return {ChangeStatus::kStored, task, {}, 0, 0}; }
    static FeatureChange Invalid(std::string why) {
        return {ChangeStatus::kInvalid, Task::kNone, std::move(why), 0, 0};
    }
    static FeatureChange StoreFailed(std::string why) {
        return {ChangeStatus::kStoreFailed, Task::kNone, std::move(why), 0, 0};
    }
};

}  // namespace pointrix::features
