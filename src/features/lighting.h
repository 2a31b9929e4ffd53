#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "feature_change.h"
#include "store/records.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

// The parameters a lighting mode uses (config_func bits).
inline constexpr int kLightUsesBrightness = 0x01;
inline constexpr int kLightUsesSpeed = 0x02;
inline constexpr int kLightUsesColour = 0x10;
inline constexpr int kLightUsesSlots = 0x800;

inline constexpr int kLightLevelMax = 4;  // brightness and speed levels 0-4

// One mode a description can enable, in the order rows are created.
struct LightModeInfo {
    int descriptionChild = 0;  // light_N
    std::string_view name;     // the stored name
    int mode = 0;
    int configFunc = 0;
    int nameText = 0;  // `reserved`: the text that names it in the mode list
    std::string_view cliName;
};
std::span<const LightModeInfo> LightModes();
const LightModeInfo* FindLightMode(int mode);
const LightModeInfo* FindLightModeByName(std::string_view cliName);
// The mode's name in the current language.
std::string LightModeCaption(int nameText);

inline constexpr std::array<int, store::kLightColourSlots> kDefaultLightColours = {
    0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// A profile without lighting rows gets one per enabled mode (`enabled`
// indexed by mode 0-5), in table order, and mode 1 becomes active; all in
// one transaction. True when rows exist afterwards or none were needed.
bool EnsureLightRows(store::SettingsDatabase& db, int profile, const std::array<bool, 6>& enabled);

// The brightness text of the panel: "%s: 0%" ... "%s: 100%".
std::string BrightnessText(std::string_view label, int level);

// Makes a mode active (it must have a row). Task 8.
FeatureChange SelectLightMode(store::SettingsDatabase& db, int profile, int mode);
// Slider released: the level into the mode's row. Task 8.
FeatureChange SetLightBrightness(store::SettingsDatabase& db, int profile, int mode, int level);
FeatureChange SetLightSpeed(store::SettingsDatabase& db, int profile, int mode, int level);
// The single colour: colour 1. With colour slots it goes to the slot that
// is on (1-7, 0 = none) instead, and colour 1 stays slot 1's. Task 8.
FeatureChange ApplyLightColour(store::SettingsDatabase& db, int profile, int mode, int colour,
                               int slotOn = 1);

// A command-line change of one mode: everything checked against what the
// mode uses before anything is stored; then stored in one transaction and
// the mode made active. Task 8.
struct LightChange {
    std::optional<int> brightness;
    std::optional<int> speed;
    // (slot 1-7, colour); slot 1 of a one-colour mode is its colour.
    std::vector<std::pair<int, int>> colours;
};
FeatureChange ChangeLightMode(store::SettingsDatabase& db, int profile, int mode,
                              const LightChange& change);

// The reset button asks the mouse for its lighting (task 17); colours in
// the store are kept.
inline FeatureChange ResetLighting() {
    return FeatureChange::Stored(Task::kReadLighting);
}
// The lighting the mouse reported back: that mode active, its brightness and
// speed stored into its row.
bool StoreLightingReadBack(store::SettingsDatabase& db, int profile, int mode, int brightness,
                           int speed);

}  // namespace pointrix::features
