/*
 * Reads a model's XML description file into a structure of optional parts, then merges the parts
 * that were present into the current device record. LoadCurrentDevice drives this: it finds the
 * model in the catalog, builds the file path from its base name, gets the description through a
 * cache and applies it. Factory settings are not merged into the record; they stay in the
 * description as key and text pairs, and the reset functions assemble lists from them. Colours,
 * rectangles and DPI stages have small parsers of their own.
 */
#include "app/device_description.h"

#include <string_view>

#include <pugixml.hpp>

#include "app/device_catalog.h"
#include "app/xml_file.h"
#include "localization/lan_text.h"
#include "platform/number_text.h"
#include "platform/trace.h"

namespace pointrix {

namespace {

// Parsing and formatting again stores a plain number whatever the attribute's spelling. An absent
// attribute goes in as empty text, so its key is still written.
std::string IntText(const pugi::xml_node& node, const char* attribute) {
    return FormatDecimal(ParseDecimal(node.attribute(attribute).as_string()));
}

// An exact text comparison: "01", "true" and an absent attribute all count as off.
bool IsOne(const pugi::xml_node& node, const char* attribute) {
    return std::string_view(node.attribute(attribute).as_string()) == "1";
}

int32_t HexPair(std::string_view digits, std::size_t at) {
    // Short colour texts end up here, and substr would throw for a position past the end.
    if (at >= digits.size()) {
        return 0;
    }
    std::string_view pair = digits.substr(at, 2);
    // Only the pair itself counts: no blanks, sign or prefix as the generic parse allows.
    int32_t value = 0;
    // Stops at the first character that is not a hexadecimal digit and keeps what came before:
    // "1g" gives 1, "g1" gives 0, and a lone "F" gives 15.
    for (char c : pair) {
        int d = -1;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        }
        if (d < 0) {
            break;
        }
        value = value * 16 + d;
    }
    return value;
}

// The pairs are appended in the order they are to be stored, with the general keys ahead of the
// stages. The one dpi_count attribute supplies both dpi_flag and dpi_count.
void ReadDpiInfo(const pugi::xml_node& dpiInfo, ConfigValues& out) {
    const std::string count = IntText(dpiInfo, "dpi_count");
    out.emplace_back("dpi_index", IntText(dpiInfo, "default_dpi"));
    out.emplace_back("dpi_flag", count);
    out.emplace_back("dpi_count", count);
    pugi::xml_node cursor;
    for (int stage = 1; stage <= 6; ++stage) {
        const std::string name = "dpi_" + std::to_string(stage);
        const pugi::xml_node node = NextChild(dpiInfo, cursor, name.c_str());
        // A missing stage writes no keys and leaves the cursor alone, so later stages are still
        // found.
        if (!node) {
            continue;
        }
        cursor = node;
        // Elements count from 1 and keys from 0: dpi_1 fills dpi_group0_value and dpi_group0_rgb.
        const std::string group = "dpi_group" + std::to_string(stage - 1);
        out.emplace_back(group + "_value", IntText(node, "value"));
        out.emplace_back(
            group + "_rgb",
            FormatDecimal(ParseDescriptionColour(node.attribute("color").as_string())));
    }
}

}  // namespace

std::string ButtonRecord::DisplayName() const {
    return GetLanText(nameText);
}
std::string ButtonRecord::FunctionDescription() const {
    return GetLanText(funcDescText);
}

std::filesystem::path DescriptionFilePath(const std::filesystem::path& productDir,
                                          const std::string& deviceAttr) {
    return productDir / "device" / (deviceAttr + ".xml");
}

// Red ends up in the lowest byte. "#FF8000" gives 255 + 256 * 128 + 65536 * 0 = 33023. Digits
// after the sixth are ignored.
int32_t ParseDescriptionColour(std::string_view text) {
    // Dropping the first character of an empty view would throw.
    if (text.empty()) {
        return 0;
    }
    const std::string_view digits = text.substr(1);
    return HexPair(digits, 0) + 256 * HexPair(digits, 2) + 65536 * HexPair(digits, 4);
}

// Each round takes the text up to the next '#' and cuts it off with its separator. "10#20#30"
// gives 10, 20 and 30; "5#7" stops after the second part and gives 5, 7 and 0. A fourth part is
// ignored.
std::array<int32_t, 3> ParseDescriptionRect(std::string_view text) {
    std::array<int32_t, 3> parts{0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t hash = text.find('#');
        parts[i] = ParseDecimal(text.substr(0, hash));
        if (hash == std::string_view::npos) {
            break;
        }
        text.remove_prefix(hash + 1);
    }
    return parts;
}

// Presence is judged by element, not by attribute. A menu element without a light attribute sets
// lighting to false, while a file without menu leaves it unset, and applying the description then
// keeps the old value.
std::optional<DeviceDescription> ReadDeviceDescription(const std::filesystem::path& file) {
    pugi::xml_document doc;
    if (!LoadProductXmlFile(file, doc, "device description")) {
        return std::nullopt;
    }
    const pugi::xml_node root = doc.child("mouse");
    if (!root) {
        Trace(TraceLevel::Warning, "device description " + file.string() + " has no mouse element");
        return std::nullopt;
    }
    DeviceDescription d;
    if (const pugi::xml_node n = root.child("image_file")) {
        d.mouseImage = n.attribute("mouse_img").as_string();
    }
    if (const pugi::xml_node n = root.child("menu")) {
        d.lighting = IsOne(n, "light");
    }
    if (const pugi::xml_node n = root.child("custom")) {
        d.flags = InterfaceFlags{IsOne(n, "show_dpitips"), IsOne(n, "show_savetips"),
                                 IsOne(n, "show_lod"), IsOne(n, "show_sensor")};
    }
    if (const pugi::xml_node n = root.child("firmware")) {
        d.firmwareUrl = n.attribute("url").as_string();
    }
    if (const pugi::xml_node keys = root.child("mouse_key")) {
        std::vector<ButtonRecord> buttons;
        for (pugi::xml_node key = keys.child("key"); key; key = key.next_sibling("key")) {
            ButtonRecord b;
            b.code = ParseDecimal(key.attribute("key_value").as_string());
            b.nameText = ParseDecimal(key.attribute("name").as_string());
            b.direction = ParseDecimal(key.attribute("direction").as_string());
            const auto rect = ParseDescriptionRect(key.attribute("rect").as_string());
            b.leaderFromX = rect[0];
            b.leaderToX = rect[1];
            b.leaderY = rect[2];
            b.funcDescText = ParseDecimal(key.attribute("func_desc").as_string());
            b.funcType = ParseDecimal(key.attribute("func_type").as_string());
            b.funcValue = ParseDecimal(key.attribute("func_value").as_string());
            buttons.push_back(b);
        }
        // Assigned even when no key was found, so an empty mouse_key element clears the device's
        // button list, whereas an absent one keeps it.
        d.buttons = std::move(buttons);
    }
    // May be a null node. pugixml returns null children for it, so the light settings and the
    // factory report rate then stay unset.
    const pugi::xml_node info = root.child("mouse_info");
    if (const pugi::xml_node lights = info.child("light_info")) {
        d.hasLightInfo = true;
        for (int n = 1; n <= 6; ++n) {
            const std::string name = "light_" + std::to_string(n);
            if (const pugi::xml_node light = lights.child(name.c_str())) {
                // The remainder puts light_6 at index 0 and leaves 1 to 5 in place. Modes without
                // an element stay unset.
                d.lightModes[static_cast<std::size_t>(n % 6)] = IsOne(light, "enable");
            }
        }
    }
    // Shared by the DPI block and the options below, so these elements are expected in this order.
    // An option standing before dpi_info is not picked up once dpi_info has been found.
    pugi::xml_node cursor;
    if (const pugi::xml_node dpi = NextChild(info, cursor, "dpi_info")) {
        ReadDpiInfo(dpi, d.factoryDpi);
        cursor = dpi;
    }
    const std::pair<const char*, const char*> options[] = {
        {"lod", "liftoff_height"},
        {"report_rate", "report_rate"},
        {"sleep_light", "sleep_light"},
        {"move_wakeup", "move_wakeup"},
        {"move_closelight", "move_closelight"},
    };
    for (const auto& [element, key] : options) {
        if (const pugi::xml_node n = NextChild(info, cursor, element)) {
            // report_rate keeps its factory setting in a different attribute from the other
            // options.
            const char* attribute =
                std::string_view(element) == "report_rate" ? "default_value" : "value";
            d.factoryOptions.emplace_back(key, IntText(n, attribute));
            cursor = n;
        }
    }
    // Searched from the start of mouse_info, independent of the cursor. A report_rate placed ahead
    // of dpi_info is therefore missing from factoryOptions but still sets factoryReportRate.
    if (const pugi::xml_node n = info.child("report_rate")) {
        d.factoryReportRate = IntText(n, "default_value");
    }
    return d;
}

ConfigValues FactoryDpiValues(const DeviceDescription& d) {
    return d.factoryDpi;
}

// DPI values come first, then the options, which keeps the storing order of both lists.
ConfigValues FactoryResetValues(const DeviceDescription& d) {
    ConfigValues all = d.factoryDpi;
    all.insert(all.end(), d.factoryOptions.begin(), d.factoryOptions.end());
    return all;
}

ConfigValues ReportRateResetValues(const DeviceDescription& d) {
    if (!d.factoryReportRate) {
        return {};
    }
    return {{"report_rate", *d.factoryReportRate}, {"report_rate_wireless", *d.factoryReportRate}};
}

// report_rate can appear twice, once from the options and once from the rate reset. The rate
// reset's pair comes last.
ConfigValues FirstUseFactoryValues(const DeviceDescription& d) {
    ConfigValues values = FactoryResetValues(d);
    const ConfigValues rate = ReportRateResetValues(d);
    values.insert(values.end(), rate.begin(), rate.end());
    return values;
}

void ApplyDeviceDescription(const DeviceDescription& d, const std::filesystem::path& productDir,
                            CurrentDevice& device) {
    if (d.mouseImage) {
        device.mouseImage = productDir / "device" / *d.mouseImage;
    }
    if (d.lighting) {
        device.lighting = *d.lighting;
    }
    if (d.flags) {
        device.flags = *d.flags;
    }
    if (d.firmwareUrl) {
        device.firmwareUrl = *d.firmwareUrl;
    }
    if (d.buttons) {
        device.buttons = *d.buttons;
    }
    for (std::size_t mode = 0; mode < d.lightModes.size(); ++mode) {
        // Merged mode by mode: a description that gives light_2 alone changes index 2 and keeps
        // the other five.
        if (d.lightModes[mode]) {
            device.lightModes[mode] = *d.lightModes[mode];
        }
    }
}

// Failed reads are cached as well, so a missing file is tried and traced once per object. The
// returned reference stays valid while the object lives, because std::map does not move its
// elements on insertion. Files are told apart by path as written, so two spellings of one path are
// read separately.
const std::optional<DeviceDescription>& DescriptionFiles::Read(const std::filesystem::path& file) {
    const auto found = read_.find(file);
    if (found != read_.end()) {
        return found->second;
    }
    return read_.emplace(file, ReadDeviceDescription(file)).first->second;
}

std::optional<DeviceDescription> LoadCurrentDevice(const DeviceCatalog& catalog, int32_t deviceType,
                                                   const std::filesystem::path& productDir,
                                                   CurrentDevice& device) {
    // This cache lasts for one call, so the file is read afresh each time. Callers that load the
    // same model repeatedly should pass their own.
    DescriptionFiles files;
    return LoadCurrentDevice(catalog, deviceType, productDir, device, files);
}

std::optional<DeviceDescription> LoadCurrentDevice(const DeviceCatalog& catalog, int32_t deviceType,
                                                   const std::filesystem::path& productDir,
                                                   CurrentDevice& device, DescriptionFiles& files) {
    const DeviceModel* model = catalog.FindModel(deviceType);
    // Set before the model check, so an unknown number blanks both names while the picture,
    // buttons and other fields keep their earlier values.
    device.name = model ? model->name : std::string();
    device.deviceAttr = model ? model->deviceAttr : std::string();
    if (!model) {
        Trace(TraceLevel::Info, "no catalog model has number " + std::to_string(deviceType));
        return std::nullopt;
    }
    // A copy of the cached description, so the caller's result does not depend on how long files
    // lives. If the file could not be read, the names above are already those of the new model,
    // but nothing else in the record changes.
    std::optional<DeviceDescription> d =
        files.Read(DescriptionFilePath(productDir, device.deviceAttr));
    if (d) {
        ApplyDeviceDescription(*d, productDir, device);
    }
    return d;
}

}  // namespace pointrix
