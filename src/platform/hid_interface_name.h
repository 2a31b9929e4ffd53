// The names hot-plug events carry for HID interfaces ("VID_1209&PID_0A1B&MI_02"),
// built from USB identifiers or a sysfs path. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pointrix::device {

// "VID_1209&PID_0A1B": four upper-case hexadecimal digits each.
std::string UsbIdPattern(std::uint32_t vendorId, std::uint32_t productId);
// The name the rules match: the pattern, then "&MI_02" style when known.
std::string InterfaceName(std::uint32_t vendorId, std::uint32_t productId,
                          std::optional<int> interfaceNumber);
std::string UpperCase(std::string_view text);
// The name from a hidraw node's sysfs path alone, for a node whose sysfs
// entries are already gone: ".../1-2:1.2/0003:1209:0003.0005/hidraw/hidraw3"
// gives vendor, product (from the HID device) and interface 2 (from the USB
// interface before it). Nothing when no HID device component is found.
std::optional<std::string> InterfaceNameFromDevpath(std::string_view devpath);

}  // namespace pointrix::device
