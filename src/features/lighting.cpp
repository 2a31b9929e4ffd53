/*
 * Manages the lighting rows of a profile: creates them with defaults, picks the active mode, and
 * changes brightness, speed and colours. The setters first read the mode's row, so a profile needs
 * its rows before they can work, then store the change and return a FeatureChange that asks for
 * the kWriteLighting task on success. Brightness and speed go through ChangeLightMode, which also
 * makes the mode active. The mode table supplies the defaults, but the checks use the config_func
 * saved in the row.
 */
#include "lighting.h"

#include <cstdio>

#include "feature_texts.h"
#include "store/settings_database.h"

namespace pointrix::features {

namespace {

// The text numbers 280 to 285 must also stand in the list of feature_texts.cpp, or
// LightModeCaption gives an empty caption. EnsureLightRows copies entries into the store, so an
// edit here does not reach rows that already exist.
constexpr std::array kModes = std::to_array<LightModeInfo>({
    {1, "流光", 1, 0x03, 280, "flow"},
    {2, "呼吸", 2, 0x813, 281, "breathing"},
    {3, "常亮", 3, 0x11, 282, "steady"},
    {4, "霓虹", 4, 0x03, 283, "neon"},
    {5, "七彩波浪", 5, 0x03, 284, "wave"},
    {6, "关闭", 0, 0, 285, "off"},
});

bool LevelOk(int level) {
    return level >= 0 && level <= kLightLevelMax;
}

FeatureChange NoRow(int mode) {
    return FeatureChange::Invalid("the profile has no lighting row for mode " +
                                  std::to_string(mode));
}

// Only a successful store asks for the lighting write; a failure carries Task::kNone, so the
// caller has nothing to send.
FeatureChange StoreResult(bool ok) {
    return ok ? FeatureChange::Stored(Task::kWriteLighting)
              : FeatureChange::StoreFailed("the settings store did not take the lighting row");
}

}  // namespace

std::span<const LightModeInfo> LightModes() {
    return kModes;
}

const LightModeInfo* FindLightMode(int mode) {
    for (const LightModeInfo& m : kModes) {
        if (m.mode == mode) {
            return &m;
        }
    }
    return nullptr;
}

const LightModeInfo* FindLightModeByName(std::string_view cliName) {
    for (const LightModeInfo& m : kModes) {
        // The match is exact, case included: "flow" finds mode 1, while "Flow" gives nullptr.
        if (m.cliName == cliName) {
            return &m;
        }
    }
    return nullptr;
}

std::string LightModeCaption(int nameText) {
    return FeatureText(nameText);
}

bool EnsureLightRows(store::SettingsDatabase& db, int profile, const std::array<bool, 6>& enabled) {
    if (db.CountLights(profile) > 0) {
        return true;
    }
    return db.RunInTransaction([&] {
        // Another program may have added them since the look above.
        if (db.CountLights(profile) > 0) {
            return true;
        }
        for (const LightModeInfo& m : kModes) {
            if (!enabled[static_cast<std::size_t>(m.mode)]) {
                continue;
            }
            store::LightSetting row;
            row.profile = profile;
            row.name = std::string(m.name);
            row.mode = m.mode;
            // The top of the 0-4 range, which BrightnessText shows as 100%.
            row.brightness = 4;
            row.speed = 2;
            row.direction = 0;
            row.colorful = 1;
            row.colorindex = 0;
            for (std::size_t i = 0; i < kDefaultLightColours.size(); ++i) {
                row.color_value[i] = kDefaultLightColours[i];
            }
            // The mode's abilities are saved with the row: ChangeLightMode and ApplyLightColour
            // test this copy, not kModes.
            row.config_func = m.configFunc;
            row.reserved = m.nameText;
            row.status = 0;
            if (db.AddLight(row) <= 0) {
                return false;
            }
        }
        // A description that leaves mode 1 out has no active mode until one
        // is chosen; the page then shows nothing, as it should.
        return db.SetActiveLight(profile, 1);
    });
}

std::string BrightnessText(std::string_view label, int level) {
    static constexpr std::array<int, 4> kPercent = {0, 25, 50, 75};
    // Levels 0 to 3 are read from the table, so 3 gives 75%; 4 and any level outside the table,
    // negative ones included, give 100%.
    const int percent = level >= 0 && level < static_cast<int>(kPercent.size())
                            ? kPercent[static_cast<std::size_t>(level)]
                            : 100;
    return std::string(label) + ": " + std::to_string(percent) + "%";
}

FeatureChange SelectLightMode(store::SettingsDatabase& db, int profile, int mode) {
    store::LightSetting row;
    // The row is read only to prove that it exists, so a mode without a row is not made active
    // here.
    if (!db.GetLight(profile, mode, row)) {
        return NoRow(mode);
    }
    return StoreResult(db.SetActiveLight(profile, mode));
}

FeatureChange SetLightBrightness(store::SettingsDatabase& db, int profile, int mode, int level) {
    LightChange change;
    change.brightness = level;
    return ChangeLightMode(db, profile, mode, change);
}

FeatureChange SetLightSpeed(store::SettingsDatabase& db, int profile, int mode, int level) {
    LightChange change;
    change.speed = level;
    return ChangeLightMode(db, profile, mode, change);
}

FeatureChange ApplyLightColour(store::SettingsDatabase& db, int profile, int mode, int colour,
                               int slotOn) {
    store::LightSetting row;
    if (!db.GetLight(profile, mode, row)) {
        return NoRow(mode);
    }
    if (colour < 0 || colour > 0xFFFFFF) {
        return FeatureChange::Invalid("a colour has three bytes");
    }
    // Without slots the colour goes to the first entry whatever slotOn says. With slots, a slotOn
    // of 0 changes no colour, yet the row is still written and the task still asked for.
    if ((row.config_func & kLightUsesSlots) == 0) {
        row.color_value[0] = colour;
    } else if (slotOn >= 1 && slotOn <= store::kLightColourSlots) {
        // Colour 1 is slot 1 here: it changes only with that slot.
        row.color_value[static_cast<std::size_t>(slotOn - 1)] = colour;
    }
    return StoreResult(db.UpdateLight(mode, row));
}

FeatureChange ChangeLightMode(store::SettingsDatabase& db, int profile, int mode,
                              const LightChange& change) {
    store::LightSetting row;
    if (!db.GetLight(profile, mode, row)) {
        return NoRow(mode);
    }
    // The checks below work on this local copy and return before anything is written, so a bad
    // colour after a good brightness leaves the store as it was.
    const int uses = row.config_func;
    if (change.brightness) {
        if ((uses & kLightUsesBrightness) == 0) {
            return FeatureChange::Invalid("lighting mode " + std::to_string(mode) +
                                          " has no brightness");
        }
        if (!LevelOk(*change.brightness)) {
            return FeatureChange::Invalid("the brightness is 0-4");
        }
        row.brightness = *change.brightness;
    }
    if (change.speed) {
        if ((uses & kLightUsesSpeed) == 0) {
            return FeatureChange::Invalid("lighting mode " + std::to_string(mode) +
                                          " has no speed");
        }
        if (!LevelOk(*change.speed)) {
            return FeatureChange::Invalid("the speed is 0-4");
        }
        row.speed = *change.speed;
    }
    for (const auto& [slot, colour] : change.colours) {
        const bool slots = (uses & kLightUsesSlots) != 0;
        const bool single = (uses & kLightUsesColour) != 0;
        if (!slots && !single) {
            return FeatureChange::Invalid("lighting mode " + std::to_string(mode) +
                                          " has no colours");
        }
        // A mode with a single colour accepts only slot 1, so slot 2 is refused with a text ending
        // in "has colour 1".
        const int lastSlot = slots ? store::kLightColourSlots : 1;
        if (slot < 1 || slot > lastSlot) {
            // Appended, not "-" + std::to_string(...): prepending to a temporary string trips
            // GCC 12's false -Wrestrict in an optimised build.
            std::string colours = "colour 1";
            if (lastSlot > 1) {
                colours.append("-").append(std::to_string(lastSlot));
            }
            return FeatureChange::Invalid("lighting mode " + std::to_string(mode) + " has " +
                                          colours);
        }
        if (colour < 0 || colour > 0xFFFFFF) {
            return FeatureChange::Invalid("a colour has three bytes");
        }
        row.color_value[static_cast<std::size_t>(slot - 1)] = colour;
    }
    // The new values and the switch to this mode belong together, so they run in one transaction;
    // a change with no fields set still activates the mode.
    const bool ok = db.RunInTransaction(
        [&] { return db.UpdateLight(mode, row) && db.SetActiveLight(profile, mode); });
    return StoreResult(ok);
}

bool StoreLightingReadBack(store::SettingsDatabase& db, int profile, int mode, int brightness,
                           int speed) {
    return db.RunInTransaction([&] {
        store::LightSetting row;
        // Reading the row after the activation means the update writes back the row as the
        // activation left it. The result is a plain bool, so no task is asked for.
        if (!db.SetActiveLight(profile, mode) || !db.GetLight(profile, mode, row)) {
            return false;
        }
        row.brightness = brightness;
        row.speed = speed;
        return db.UpdateLight(mode, row);
    });
}

}  // namespace pointrix::features
