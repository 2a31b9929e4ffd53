/*
 * Carries a profile's settings between the store and the mouse, in both directions. The Load
 * functions turn stored rows and keys into the structs that WriteAllSettings takes, with
 * LoadDeviceSettings gathering them for a full write. The other way, StoreDeviceSettings puts the
 * groups a read has delivered into the profile within one transaction. Both directions must use
 * the same key names, which StageKey ensures for the DPI stages. Macros need extra care: one that
 * does not fit the mouse is kept out of the button rows, and with that out of LoadBoundMacros.
 */
#include "profile_settings.h"

#include <algorithm>
#include <string>

namespace pointrix::device {

namespace {

// Stages count from 0: stage 0 with "_value" gives "dpi_group0_value".
std::string StageKey(std::size_t stage, const char* suffix) {
    return "dpi_group" + std::to_string(stage) + suffix;
}

int Get(const store::SettingsDatabase& db, int profile, const char* key) {
    return db.GetConfigInt(profile, key, 0);
}

}  // namespace

// Entries are appended to leftOut, which is not cleared first; without it, buttons that do not fit
// are dropped without a report.
std::vector<ButtonRow> LoadButtonRows(const store::SettingsDatabase& db, int profile,
                                      std::vector<OversizedMacroButton>* leftOut) {
    std::vector<store::ButtonAssignment> assignments;
    db.LoadButtonAssignments(profile, assignments);
    std::vector<ButtonRow> rows;
    rows.reserve(assignments.size());
    for (const auto& a : assignments) {
        ButtonRow row{a.key_code, a.macro_type, a.macro_value, a.macro_value2, a.macro_value3, {}};
        // Type 4 is a macro, with its id in macro_value. If that macro is gone the row is still
        // added, but with row.macro empty, which LoadBoundMacros tests for.
        if (a.macro_type == 4) {
            store::Macro macro;
            if (db.GetMacro(a.macro_value, macro)) {
                row.macro = MacroPlay{macro.play_type, macro.play_times};
                std::vector<store::MacroEvent> events;
                db.LoadMacroEvents(macro.macro_id, events);
                std::vector<MacroStep> steps;
                steps.reserve(events.size());
                for (const auto& event : events) {
                    steps.push_back({event.type, event.value});
                }
                std::size_t entries = 0;
                // The steps are loaded here just for this check and do not go into the row. The
                // entry count it fills in goes into the report, and the continue keeps the button
                // out of the result.
                if (!MacroFitsTheMouse(steps, &entries)) {
                    if (leftOut != nullptr) {
                        leftOut->push_back({a.key_code, macro.macro_id, entries});
                    }
                    continue;
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

std::optional<LightingRow> LoadActiveLighting(const store::SettingsDatabase& db, int profile) {
    // The active mode reads as 0 also when no row is active: only a row
    // that is marked active is sent.
    const int mode = db.GetActiveLightMode(profile);
    store::LightSetting light;
    // The status test is needed because mode 0 may have a row that is not active; finding the row
    // is not enough.
    if (!db.GetLight(profile, mode, light) || light.status != 1) {
        return std::nullopt;
    }
    LightingRow row;
    row.mode = light.mode;
    row.brightness = light.brightness;
    row.speed = light.speed;
    for (std::size_t i = 0; i < row.colours.size(); ++i) {
        row.colours[i] = static_cast<std::uint32_t>(light.color_value[i]);
    }
    return row;
}

// Loads a value for each slot of the array, whatever dpi_count says, so stages beyond the count
// are filled too.
DpiStages LoadDpiStages(const store::SettingsDatabase& db, int profile) {
    DpiStages stages;
    stages.index = Get(db, profile, "dpi_index");
    stages.count = Get(db, profile, "dpi_count");
    for (std::size_t i = 0; i < stages.dpi.size(); ++i) {
        // The temporary string from StageKey lives until the end of this statement, so its c_str()
        // is valid during the call but must not be kept.
        stages.dpi[i] = Get(db, profile, StageKey(i, "_value").c_str());
    }
    return stages;
}

DpiColours LoadDpiColours(const store::SettingsDatabase& db, int profile) {
    DpiColours colours;
    for (std::size_t i = 0; i < colours.rgb.size(); ++i) {
        // The store hands colours back as int; the cast keeps the bits, so a stored -1 becomes
        // 0xFFFFFFFF.
        colours.rgb[i] = static_cast<std::uint32_t>(Get(db, profile, StageKey(i, "_rgb").c_str()));
    }
    return colours;
}

int LoadReportRate(const store::SettingsDatabase& db, int profile) {
    return Get(db, profile, "report_rate");
}

// The values are matched to the struct's fields by position, and both are int: swapping them, or
// the fields, would still compile. The same goes for LoadPowerOptions.
SensorOptions LoadSensorOptions(const store::SettingsDatabase& db, int profile) {
    return {Get(db, profile, "liftoff_height"), Get(db, profile, "sensor_flag")};
}

PowerOptions LoadPowerOptions(const store::SettingsDatabase& db, int profile) {
    return {Get(db, profile, "sleep_light"), Get(db, profile, "move_wakeup"),
            Get(db, profile, "move_closelight"), Get(db, profile, "button_respondtime")};
}

DeviceSettings LoadDeviceSettings(const store::SettingsDatabase& db, int profile) {
    DeviceSettings settings;
    settings.buttons = LoadButtonRows(db, profile, &settings.leftOut);
    settings.lighting = LoadActiveLighting(db, profile);
    settings.dpi = LoadDpiStages(db, profile);
    settings.dpiColours = LoadDpiColours(db, profile);
    settings.reportRate = LoadReportRate(db, profile);
    settings.sensor = LoadSensorOptions(db, profile);
    settings.power = LoadPowerOptions(db, profile);
    return settings;
}

// Makes no size check of its own; LoadBoundMacros gets that from LoadButtonRows. A macro without
// events gives a result with no steps, which differs from nullopt for no macro.
std::optional<PendingMacro> LoadButtonMacro(const store::SettingsDatabase& db, int profile,
                                            int buttonCode) {
    store::ButtonAssignment assignment;
    if (!db.GetButtonAssignment(profile, buttonCode, assignment) || assignment.macro_type != 4) {
        return std::nullopt;
    }
    store::Macro macro;
    if (!db.GetMacro(assignment.macro_value, macro)) {
        return std::nullopt;
    }
    std::vector<store::MacroEvent> events;
    db.LoadMacroEvents(macro.macro_id, events);
    PendingMacro pending;
    pending.buttonCode = buttonCode;
    for (const auto& event : events) {
        pending.steps.push_back({event.type, event.value});
    }
    return pending;
}

std::vector<PendingMacro> LoadBoundMacros(const store::SettingsDatabase& db, int profile) {
    std::vector<PendingMacro> macros;
    // LoadButtonRows serves as the filter, and the steps are then loaded again per button. A macro
    // bound to two buttons appears twice, once under each button code.
    for (const auto& row : LoadButtonRows(db, profile)) {
        if (row.type != 4 || !row.macro) {
            continue;
        }
        if (auto macro = LoadButtonMacro(db, profile, row.buttonCode)) {
            macros.push_back(std::move(*macro));
        }
    }
    return macros;
}

// Groups missing from the reading are skipped, so a partial read changes just what it contains. An
// empty reading writes nothing and the transaction body returns true.
bool StoreDeviceSettings(store::SettingsDatabase& db, int profile,
                         const DeviceSettingsReading& reading) {
    return db.RunInTransaction([&] {
        bool ok = true;
        auto set = [&](const std::string& key, int value) {
            // The write stands before "&& ok" so that it is still tried after an earlier failure,
            // while ok stays false once a write has failed.
            ok = db.SetConfigInt(profile, key, value) && ok;
        };
        if (reading.reportRate) {
            set("report_rate", *reading.reportRate);
            set("report_rate_wireless", *reading.reportRate);
        }
        // The one count from the mouse goes into both dpi_flag and dpi_count, which keeps the two
        // keys equal.
        if (reading.dpi) {
            set("dpi_flag", reading.dpi->count);
            set("dpi_count", reading.dpi->count);
            set("dpi_index", reading.dpi->index);
            for (std::size_t i = 0; i < reading.dpi->dpi.size(); ++i) {
                // Each stage is optional by itself; one without a value keeps the DPI stored
                // before.
                if (reading.dpi->dpi[i]) {
                    set(StageKey(i, "_value"), *reading.dpi->dpi[i]);
                }
            }
        }
        if (reading.dpiColours) {
            // Unlike the DPI values, the colours are not optional one by one: the whole array is
            // stored. The cast to int is undone by the one in LoadDpiColours.
            for (std::size_t i = 0; i < reading.dpiColours->rgb.size(); ++i) {
                set(StageKey(i, "_rgb"), static_cast<int>(reading.dpiColours->rgb[i]));
            }
        }
        if (reading.lighting) {
            // A mode the profile has no row for leaves the active mode as it is,
            // rather than leaving the profile without any active mode.
            store::LightSetting light;
            // GetLight also fills light with the stored row. Just brightness and speed are
            // replaced below, so the remaining fields, colours included, go back to UpdateLight as
            // they were loaded.
            if (db.GetLight(profile, reading.lighting->mode, light)) {
                ok = db.SetActiveLight(profile, reading.lighting->mode) && ok;
                light.brightness = reading.lighting->brightness;
                light.speed = reading.lighting->speed;
                ok = db.UpdateLight(reading.lighting->mode, light) && ok;
            }
        }
        // The stored flag is read before set overwrites it, because MergeSensorFlag needs the old
        // value together with the reading.
        if (reading.sensor) {
            set("liftoff_height", reading.sensor->liftoffHeight);
            set("sensor_flag",
                MergeSensorFlag(db.GetConfigInt(profile, "sensor_flag", 0), *reading.sensor));
        }
        if (reading.power) {
            set("sleep_light", reading.power->sleepLight);
            set("move_wakeup", reading.power->moveWakeup);
            set("move_closelight", reading.power->moveCloseLight);
            set("button_respondtime", reading.power->buttonRespondTime);
        }
        return ok;
    });
}

// The reading is returned even when storing failed, so a caller that relies on the profile has to
// pass stored and test it.
DeviceSettingsReading ReadDeviceSettingsIntoProfile(DeviceManager& devices,
                                                    store::SettingsDatabase& db, int profile,
                                                    int sensorCode, bool withReceiverVersion,
                                                    bool* stored) {
    auto reading = ReadDeviceSettings(devices, sensorCode, withReceiverVersion);
    const bool ok = StoreDeviceSettings(db, profile, reading);
    if (stored != nullptr) {
        *stored = ok;
    }
    return reading;
}

bool WriteAllSettingsFromProfile(DeviceManager& devices, const store::SettingsDatabase& db,
                                 int profile, bool withLighting, const SensorContext& sensor,
                                 const std::optional<PendingMacro>& pendingMacro,
                                 std::vector<OversizedMacroButton>* leftOut) {
    const DeviceSettings settings = LoadDeviceSettings(db, profile);
    // Assigns the list, replacing earlier contents, where LoadButtonRows appends. It is filled
    // before the write to the mouse, so the caller has it even if that write fails.
    if (leftOut != nullptr) {
        *leftOut = settings.leftOut;
    }
    return WriteAllSettings(devices, settings, withLighting, sensor, pendingMacro);
}

}  // namespace pointrix::device
