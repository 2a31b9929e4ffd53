#include "config_keys.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace pointrix::store {

namespace {
std::vector<ConfigKeyDefault> BuildKeys() {
    std::vector<ConfigKeyDefault> keys = {
        {"version", "1.0.1"},
        {"lightmode", "3"},
        {"sleep_light", "1"},
        {"move_wakeup", "1"},
        {"move_closelight", "1"},
        {"report_rate", "2"},
        {"report_rate_wireless", "1"},
        {"report_count", "4"},
        {"report_flag", "127"},
        {"button_respondtime", "8"},
        {"sensor_flag", "53"},
        {"liftoff_height", "1"},
        {"scroll_flag", "1"},
        {"e-sports_flag", "0"},
        {"leftbtn_lock", "1"},
        {"dpi_flag", ConfigIntToText(6)},
        {"dpi_index", ConfigIntToText(1)},
        {"dpi_count", ConfigIntToText(6)},
    };
    static constexpr const char* kDpiValueKeys[] = {
        "dpi_group0_value", "dpi_group1_value", "dpi_group2_value", "dpi_group3_value",
        "dpi_group4_value", "dpi_group5_value", "dpi_group6_value", "dpi_group7_value"};
    static constexpr int kDpiValues[] = {800, 1600, 2400, 3200, 6400, 26000, 26000, 0};
    for (size_t i = 0; i < std::size(kDpiValues); ++i) {
        keys.push_back({kDpiValueKeys[i], ConfigIntToText(kDpiValues[i])});
    }
    static constexpr const char* kDpiRgbKeys[] = {
        "dpi_group0_rgb", "dpi_group1_rgb", "dpi_group2_rgb", "dpi_group3_rgb", "dpi_group4_rgb",
        "dpi_group5_rgb", "dpi_group6_rgb", "dpi_group7_rgb", "dpi_group8_rgb"};
    static constexpr int kDpiRgb[] = {255,      16711680, 65280,    65535,  16711935,
                                      16776960, 16712191, 16777215, 2139135};
    for (size_t i = 0; i < std::size(kDpiRgb); ++i) {
        keys.push_back({kDpiRgbKeys[i], ConfigIntToText(kDpiRgb[i])});
    }
    keys.push_back({"mouse_speed", ConfigIntToText(10)});
    keys.push_back({"mouse_sensitivity", ConfigIntToText(1)});
    keys.push_back({"wheel_scrollflag", ConfigIntToText(0)});
    keys.push_back({"wheel_scrolllines", ConfigIntToText(3)});
    keys.push_back({"doubleclick_time", ConfigIntToText(550)});
    return keys;
}
}  // namespace

std::span<const ConfigKeyDefault> ConfigKeys() {
    static const std::vector<ConfigKeyDefault> keys = BuildKeys();
    return keys;
}

bool IsConfigKey(std::string_view key) {
    return DefaultConfigValue(key).has_value();
}

std::optional<std::string> DefaultConfigValue(std::string_view key) {
    for (const auto& entry : ConfigKeys()) {
        if (key == entry.key) {
            return entry.default_value;
        }
    }
    return std::nullopt;
}

int ConfigTextToInt(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long magnitude = 0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, magnitude);
    if (ec != std::errc() || end == first || magnitude < 0) {
        return 0;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return 0;
    }
    return static_cast<int>(value);
}

std::string ConfigIntToText(int value) {
    return std::to_string(value);
}

}  // namespace pointrix::store
