/*
 * Moves settings between the store and the mouse. A write task loads its part of the profile from
 * the store and passes it to the matching device call, so a change must be stored before its task
 * runs. The DPI reset stores the defaults first and then sends what it reads back, while the
 * lighting read-back asks the mouse first and stores the answer. A macro hand-over is used up on
 * the way to the button map.
 */
#include "device_values.h"

#include "dpi_stages.h"
#include "feature_change.h"
#include "lighting.h"
#include "store/settings_database.h"

namespace pointrix::features {

std::optional<device::PendingMacro> TakePendingMacro(const store::SettingsDatabase& db, int profile,
                                                     MacroHandOver& handOver) {
    // Copied before clearing, because the reference is the caller's own hand-over; a second call
    // then finds nothing pending and sends no macro again.
    const MacroHandOver taken = handOver;
    handOver = MacroHandOver{};
    if (!taken.pending || taken.buttonCode < 0) {
        return std::nullopt;
    }
    return device::LoadButtonMacro(db, profile, taken.buttonCode);
}

bool RunWriteTask(device::Task task, device::DeviceManager& devices,
                  const store::SettingsDatabase& db, int profile,
                  const device::SensorContext& sensor, MacroHandOver* handOver,
                  std::vector<device::OversizedMacroButton>* leftOut) {
    if (leftOut != nullptr) {
        leftOut->clear();
    }
    switch (task) {
        case Task::kWriteButtons: {
            std::optional<device::PendingMacro> pending;
            // Without a hand-over the map is still written, with `pending` left empty.
            if (handOver != nullptr) {
                pending = TakePendingMacro(db, profile, *handOver);
            }
            const auto rows = device::LoadButtonRows(db, profile, leftOut);
            return device::WriteButtonMap(devices, rows, pending);
        }
        case Task::kWriteLighting:
            return device::WriteLighting(devices, device::LoadActiveLighting(db, profile));
        case Task::kWriteDpiStages:
            return device::WriteDpiStages(devices, device::LoadDpiStages(db, profile), sensor);
        case Task::kWriteDpiColours:
            return device::WriteDpiColours(devices, device::LoadDpiColours(db, profile));
        case Task::kWriteReportRate:
            return device::WriteReportRate(devices, device::LoadReportRate(db, profile));
        case Task::kWriteSensorOptions:
            return device::WriteSensorOptions(devices, device::LoadSensorOptions(db, profile));
        case Task::kWritePowerOptions:
            return device::WritePowerOptions(devices, device::LoadPowerOptions(db, profile));
        default:
            return false;
    }
}

bool RunDpiResetTask(device::DeviceManager& devices, store::SettingsDatabase& db, int profile,
                     const DeviceDescription& description, const device::SensorContext& sensor) {
    // Must come first: the loads below read the profile again, so they would send the old stages
    // if the defaults were not stored yet.
    if (!ReloadDpiDefaults(db, profile, description)) {
        return false;
    }
    // Both results are taken before they are combined; joining the calls with && would skip the
    // colours whenever the stages fail.
    const bool stages = device::WriteDpiStages(devices, device::LoadDpiStages(db, profile), sensor);
    const bool colours = device::WriteDpiColours(devices, device::LoadDpiColours(db, profile));
    return stages && colours;
}

bool RunReadLightingTask(device::DeviceManager& devices, store::SettingsDatabase& db, int profile,
                         int pauseMs) {
    const std::optional<device::LightingState> state = device::ReadLighting(devices, pauseMs);
    if (!state) {
        return false;
    }
    return StoreLightingReadBack(db, profile, state->mode, state->brightness, state->speed);
}

}  // namespace pointrix::features
