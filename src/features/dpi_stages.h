#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/device_description.h"
#include "device/protocol/dpi_codes.h"
#include "feature_change.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

inline constexpr int kMinDpiStages = 1;
inline constexpr int kMaxDpiStages = 6;

// What the sensor code sets for the DPI page: the limits the stages are sent
// within, the slider's range and the texts at its two ends.
struct SensorDpiRange {
    device::SensorLimits limits;
    int sliderMin = 0;  // only sensor 149 sets it (to 2) when the mouse is selected
    bool setsSliderMin = false;
    std::string lowText;
    std::string highText;
};
SensorDpiRange SensorDpi(int sensorCode, device::SensorTableVariant variant);

// The slider position that shows a stage's DPI.
int DpiToSliderPosition(int sensorCode, int dpi);
// The DPI a slider position gives, capped at the sensor's upper value.
int SliderPositionToDpi(int sensorCode, int position);

// The value a typed text becomes: leading digits (0 when none), stepped and
// limited as the sensor allows.
int TypedDpiValue(int sensorCode, std::string_view text);
int TypedDpiValue(int sensorCode, int value);
// The range a typed value is limited to.
struct DpiRange {
    int low = 0;
    int high = 0;
};
DpiRange TypedDpiRange(int sensorCode);

// "#rrggbb" (exactly six hexadecimal digits) to R + 256 G + 65536 B.
std::optional<int> ParseColourText(std::string_view text);
std::string FormatColourText(int colour);

// The stages of a profile as the page shows them.
struct DpiProfile {
    int count = 0;  // dpi_count, limited to 1-6
    int index = 0;  // dpi_index; 0 when it is not below the count
    std::array<int, kMaxDpiStages> values{};
    std::array<int, kMaxDpiStages> colours{};
};
DpiProfile ReadDpiProfile(const store::SettingsDatabase& db, int profile);

// The count drop-down: stores dpi_count; a current stage beyond the new
// count becomes the last one. Task 9.
FeatureChange SetDpiStageCount(store::SettingsDatabase& db, int profile, int count);
// A stage chosen as current: stored at once; task 9 only when it differs
// from the stage shown as current until now.
FeatureChange SelectDpiStage(store::SettingsDatabase& db, int profile, int stage, int currentStage);
// A stage's value typed in: the typed rule of the sensor applies. Task 9.
FeatureChange EditDpiStageValue(store::SettingsDatabase& db, int profile, int stage,
                                std::string_view text, int sensorCode, int* storedValue = nullptr);
// The slider: every movement is stored; the write (task 9) when released.
FeatureChange SlideDpiStage(store::SettingsDatabase& db, int profile, int stage, int position,
                            int sensorCode, bool released, int* storedValue = nullptr);
// A stage's colour. Task 10.
FeatureChange SetDpiStageColour(store::SettingsDatabase& db, int profile, int stage, int colour);

// The reset button asks task 18; its store part reloads the stages of the
// description (index, count twice, values and colours), all or nothing.
// The worker then sends stages and colours.
inline FeatureChange ResetDpiStages() {
    return FeatureChange::Stored(Task::kDpiFactoryReset);
}
bool ReloadDpiDefaults(store::SettingsDatabase& db, int profile, const DeviceDescription& d);

// The mouse switched stages with its own button: the new count and index
// are stored (nothing is sent back). Says what changed.
struct DpiStageReportResult {
    bool countChanged = false;
    bool indexChanged = false;
};
DpiStageReportResult StoreDpiStageReport(store::SettingsDatabase& db, int profile, int index,
                                         int count);

// "dpi_group%d_value", "dpi_group%d_rgb"
std::string DpiValueKey(int stage);
std::string DpiColourKey(int stage);

}  // namespace pointrix::features
