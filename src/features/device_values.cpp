#include "device_values.h"

#include "dpi_stages.h"
#include "feature_change.h"
#include "store/settings_database.h"

namespace pointrix::features {

std::vector<device::ButtonRow> StoredButtonRows(const store::SettingsDatabase& db, int profile) {
    std::vector<store::ButtonAssignment> rows;
    db.LoadButtonAssignments(profile, rows);
    std::vector<device::ButtonRow> out;
    out.reserve(rows.size());
    for (const store::ButtonAssignment& a : rows) {
        device::ButtonRow row;
        row.buttonCode = a.key_code;
        row.type = a.macro_type;
        row.value = a.macro_value;
        row.value2 = a.macro_value2;
        row.value3 = a.macro_value3;
        if (a.macro_type == kMacroBinding) {
            store::Macro macro;
            if (db.GetMacro(a.macro_value, macro)) {
                row.macro = device::MacroPlay{macro.play_type, macro.play_times};
            }
        }
        out.push_back(row);
    }
    return out;
}

device::DpiStages StoredDpiStages(const store::SettingsDatabase& db, int profile) {
    device::DpiStages stages;
    stages.index = db.GetConfigInt(profile, "dpi_index");
    stages.count = db.GetConfigInt(profile, "dpi_count");
    for (int i = 0; i < device::kSentDpiStages; ++i) {
        stages.dpi[static_cast<std::size_t>(i)] = db.GetConfigInt(profile, DpiValueKey(i));
    }
    return stages;
}

device::DpiColours StoredDpiColours(const store::SettingsDatabase& db, int profile) {
    device::DpiColours colours;
    for (int i = 0; i < device::kSentDpiStages; ++i) {
        colours.rgb[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(db.GetConfigInt(profile, DpiColourKey(i)));
    }
    return colours;
}

int StoredReportRate(const store::SettingsDatabase& db, int profile) {
    return db.GetConfigInt(profile, "report_rate");
}

device::SensorOptions StoredSensorOptions(const store::SettingsDatabase& db, int profile) {
    return {db.GetConfigInt(profile, "liftoff_height"), db.GetConfigInt(profile, "sensor_flag")};
}

device::PowerOptions StoredPowerOptions(const store::SettingsDatabase& db, int profile) {
    device::PowerOptions p;
    p.sleepLight = db.GetConfigInt(profile, "sleep_light");
    p.moveWakeup = db.GetConfigInt(profile, "move_wakeup");
    p.moveCloseLight = db.GetConfigInt(profile, "move_closelight");
    p.buttonRespondTime = db.GetConfigInt(profile, "button_respondtime");
    return p;
}

std::optional<device::LightingRow> StoredLighting(const store::SettingsDatabase& db, int profile) {
    std::vector<store::LightSetting> lights;
    db.LoadLights(profile, lights);
    for (const store::LightSetting& l : lights) {
        if (l.status != 1) {
            continue;
        }
        device::LightingRow row;
        row.mode = l.mode;
        row.brightness = l.brightness;
        row.speed = l.speed;
        for (std::size_t i = 0; i < row.colours.size(); ++i) {
            row.colours[i] = static_cast<std::uint32_t>(l.color_value[i]);
        }
        return row;
    }
    return std::nullopt;
}

device::DeviceSettings StoredDeviceSettings(const store::SettingsDatabase& db, int profile) {
    device::DeviceSettings s;
    s.buttons = StoredButtonRows(db, profile);
    s.lighting = StoredLighting(db, profile);
    s.dpi = StoredDpiStages(db, profile);
    s.dpiColours = StoredDpiColours(db, profile);
    s.reportRate = StoredReportRate(db, profile);
    s.sensor = StoredSensorOptions(db, profile);
    s.power = StoredPowerOptions(db, profile);
    return s;
}

std::optional<device::PendingMacro> TakePendingMacro(const store::SettingsDatabase& db, int profile,
                                                     MacroHandOver& handOver) {
    const MacroHandOver taken = handOver;
    handOver = MacroHandOver{};
    if (!taken.pending || taken.buttonCode < 0) {
        return std::nullopt;
    }
    store::ButtonAssignment row;
    if (!db.GetButtonAssignment(profile, taken.buttonCode, row) ||
        row.macro_type != kMacroBinding) {
        return std::nullopt;
    }
    std::vector<store::MacroEvent> events;
    db.LoadMacroEvents(row.macro_value, events);
    device::PendingMacro pending;
    pending.buttonCode = taken.buttonCode;
    for (const store::MacroEvent& e : events) {
        pending.steps.push_back({e.type, e.value});
    }
    return pending;
}

bool RunWriteTask(int task, device::DeviceManager& devices, const store::SettingsDatabase& db,
                  int profile, const device::SensorContext& sensor, MacroHandOver* handOver) {
    switch (task) {
        case kTaskWriteButtons: {
            std::optional<device::PendingMacro> pending;
            if (handOver != nullptr) {
                pending = TakePendingMacro(db, profile, *handOver);
            }
            const auto rows = StoredButtonRows(db, profile);
            return device::WriteButtonMap(devices, rows, pending);
        }
        case kTaskWriteLighting:
            return device::WriteLighting(devices, StoredLighting(db, profile));
        case kTaskWriteDpiStages:
            return device::WriteDpiStages(devices, StoredDpiStages(db, profile), sensor);
        case kTaskWriteDpiColours:
            return device::WriteDpiColours(devices, StoredDpiColours(db, profile));
        case kTaskWriteReportRate:
            return device::WriteReportRate(devices, StoredReportRate(db, profile));
        case kTaskWriteSensor:
            return device::WriteSensorOptions(devices, StoredSensorOptions(db, profile));
        case kTaskWritePower:
            return device::WritePowerOptions(devices, StoredPowerOptions(db, profile));
        default:
            return false;
    }
}

}  // namespace pointrix::features
