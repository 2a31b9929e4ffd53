#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pointrix {

class DeviceCatalog;

// One `key` element: a physical button, its place on the picture and its
// factory function.
struct ButtonRecord {
    int32_t code = 0;         // key_value: index in assignments and the button map
    int32_t nameText = 0;     // text number of the button's name
    int32_t direction = 0;    // side of the label, for the picture control
    int32_t leaderFromX = 0;  // the label's leader line runs from
    int32_t leaderToX = 0;    // (leaderFromX, leaderY) to (leaderToX, leaderY)
    int32_t leaderY = 0;
    int32_t funcDescText = 0;  // text number describing the factory function
    int32_t funcType = 0;      // ButtonFunctionType of the factory function
    int32_t funcValue = 0;

    std::string DisplayName() const;          // the text of nameText
    std::string FunctionDescription() const;  // the text of funcDescText
};

// Interface flags of `custom`.
struct InterfaceFlags {
    bool showDpiTips = false;
    bool showSaveTips = false;
    bool showLod = false;
    bool showSensor = false;
};

// Configuration keys with decimal text values, in the order to store them.
using ConfigValues = std::vector<std::pair<std::string, std::string>>;

// A parsed description file. Every part is optional: a part that is absent
// leaves the corresponding state of the current device unchanged.
struct DeviceDescription {
    std::optional<std::string> mouseImage;  // image_file/mouse_img, as written
    std::optional<bool> lighting;           // menu/light == "1"
    std::optional<InterfaceFlags> flags;    // custom
    std::optional<std::string> firmwareUrl;
    std::optional<std::vector<ButtonRecord>> buttons;  // mouse_key
    // light_info/light_N enable == "1", indexed by lighting mode 0..5
    // (light_6 is mode 0, light_1..light_5 are modes 1..5).
    std::array<std::optional<bool>, 6> lightModes{};
    bool hasLightInfo = false;

    // Factory values, already as configuration values.
    ConfigValues factoryDpi;      // dpi_info: dpi_index, dpi_flag, dpi_count, stages
    ConfigValues factoryOptions;  // lod .. move_closelight, each found after the previous
    std::optional<std::string> factoryReportRate;  // mouse_info/report_rate, found anywhere
};

// <productDir>/device/<deviceAttr>.xml
std::filesystem::path DescriptionFilePath(const std::filesystem::path& productDir,
                                          const std::string& deviceAttr);

// Reads a description file; nullopt (and one trace line) when it is missing
// or malformed or has no `mouse` root.
std::optional<DeviceDescription> ReadDeviceDescription(const std::filesystem::path& file);

// Description files each read at most once: the parts of one run that need
// the same model (the simulator's factory state, the chosen model) share
// the reading. Not thread safe; one owner uses it.
class DescriptionFiles {
  public:
    // ReadDeviceDescription(file), the first time for each file.
    const std::optional<DeviceDescription>& Read(const std::filesystem::path& file);

  private:
    std::map<std::filesystem::path, std::optional<DeviceDescription>> read_;
};

// "#RRGGBB" to R + 256 G + 65536 B; the first character is dropped whatever
// it is, missing or non-hexadecimal digits read as 0.
int32_t ParseDescriptionColour(std::string_view text);

// "A#B#C" to (A, B, C); missing parts read as 0.
std::array<int32_t, 3> ParseDescriptionRect(std::string_view text);

// The factory reset values. The DPI reset stores FactoryDpiValues; the full
// reset adds the sensor and power options; the report-rate reset stores
// report_rate and report_rate_wireless (empty when the file gives none).
ConfigValues FactoryDpiValues(const DeviceDescription& d);
ConfigValues FactoryResetValues(const DeviceDescription& d);
ConfigValues ReportRateResetValues(const DeviceDescription& d);
// What a new database's profiles start from: the full reset and the
// report-rate reset together.
ConfigValues FirstUseFactoryValues(const DeviceDescription& d);

// The selected model as the window keeps it.
struct CurrentDevice {
    std::string name;
    std::string deviceAttr;
    std::filesystem::path mouseImage;  // resolved in the device folder
    std::string firmwareUrl;
    bool lighting = false;
    InterfaceFlags flags;
    std::array<bool, 6> lightModes{};  // by lighting mode 0..5
    std::vector<ButtonRecord> buttons;
};

// Applies what the description gives to the record, leaving the rest.
void ApplyDeviceDescription(const DeviceDescription& d, const std::filesystem::path& productDir,
                            CurrentDevice& device);

// The description load: the model whose number is deviceType (name and base
// name empty when none), then its description file. Returns the description
// when one was read and applied.
std::optional<DeviceDescription> LoadCurrentDevice(const DeviceCatalog& catalog, int32_t deviceType,
                                                   const std::filesystem::path& productDir,
                                                   CurrentDevice& device);
// The same with the description taken from files.
std::optional<DeviceDescription> LoadCurrentDevice(const DeviceCatalog& catalog, int32_t deviceType,
                                                   const std::filesystem::path& productDir,
                                                   CurrentDevice& device, DescriptionFiles& files);

}  // namespace pointrix
