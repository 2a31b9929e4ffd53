/*
 * Turns USB identifiers, or the text of a sysfs path, into the interface names that hot-plug
 * events carry. For a path, the text is split at slashes, the first component shaped like a HID
 * device supplies vendor and product, and the component just before it may supply the interface
 * number. Both ways end in InterfaceName, so a device gets the same spelling from either source.
 * Nothing here reads sysfs itself.
 */
#include "platform/hid_interface_name.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace pointrix::device {

namespace {

bool IsHex(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The parts are views into path, so its text must outlive them. Leading, trailing and doubled
// slashes give no part: "/a//b/" yields "a" and "b".
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const auto part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

// "0003:1209:0A1B.0005": bus, vendor, product, instance.
bool ParseHidComponent(std::string_view part, std::uint32_t& vendor, std::uint32_t& product) {
    // Four fields of four characters and three separators make 19, with the separators at 4, 9 and
    // 14. This check also keeps the substr calls below in range.
    if (part.size() != 19 || part[4] != ':' || part[9] != ':' || part[14] != '.') {
        return false;
    }
    const auto bus = part.substr(0, 4);
    const auto vid = part.substr(5, 4);
    const auto pid = part.substr(10, 4);
    const auto instance = part.substr(15, 4);
    if (!IsHex(bus) || !IsHex(vid) || !IsHex(pid) || !IsHex(instance)) {
        return false;
    }
    // Four checked hexadecimal digits always convert, so stoul cannot throw. The outputs are
    // written only on success.
    vendor = static_cast<std::uint32_t>(std::stoul(std::string(vid), nullptr, 16));
    product = static_cast<std::uint32_t>(std::stoul(std::string(pid), nullptr, 16));
    return true;
}

// "1-2.3:1.2": the USB interface, its number after the last '.' of the
// part after ':'.
std::optional<int> ParseUsbInterfaceComponent(std::string_view part) {
    const auto colon = part.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    // Cutting at the colon first keeps dots in the port chain out of the search: "1-2.3:1.2"
    // leaves "1.2" and gives 2.
    const auto config = part.substr(colon + 1);
    const auto dot = config.find('.');
    // At most three digits after the dot keep stoi within range; a second dot fails the digit
    // check.
    if (dot == std::string_view::npos || !IsDigits(config.substr(0, dot)) ||
        !IsDigits(config.substr(dot + 1)) || config.size() - dot - 1 > 3) {
        return std::nullopt;
    }
    const int number = std::stoi(std::string(config.substr(dot + 1)));
    if (number > 255) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::string UsbIdPattern(std::uint32_t vendorId, std::uint32_t productId) {
    char text[32];
    // The masks hold each number to four digits, so the text is 17 characters and fits.
    std::snprintf(text, sizeof text, "VID_%04X&PID_%04X", vendorId & 0xFFFFu, productId & 0xFFFFu);
    return text;
}

std::string InterfaceName(std::uint32_t vendorId, std::uint32_t productId,
                          std::optional<int> interfaceNumber) {
    std::string name = UsbIdPattern(vendorId, productId);
    if (interfaceNumber) {
        char suffix[16];
        // The number is decimal in the path but hexadecimal here: "1-2:1.10" ends as "&MI_0A".
        std::snprintf(suffix, sizeof suffix, "&MI_%02X", *interfaceNumber & 0xFF);
        name += suffix;
    }
    return name;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (auto& c : upper) {
        // toupper is undefined for negative values, which a plain char can have.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

std::optional<std::string> InterfaceNameFromDevpath(std::string_view devpath) {
    const auto parts = Components(devpath);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::uint32_t vendor = 0;
        std::uint32_t product = 0;
        if (!ParseHidComponent(parts[i], vendor, product)) {
            continue;
        }
        std::optional<int> number;
        // A parent that is no USB interface leaves number empty, and the name then has no "&MI_"
        // part.
        if (i > 0) {
            number = ParseUsbInterfaceComponent(parts[i - 1]);
        }
        return InterfaceName(vendor, product, number);
    }
    return std::nullopt;
}

}  // namespace pointrix::device
