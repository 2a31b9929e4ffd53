// The arrival and removal rules: which hot-plug names concern which
// catalog connection. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_manager.h"

namespace pointrix::device {

// "VID_1209&PID_0A1B": four upper-case hexadecimal digits each.
std::string UsbIdPattern(std::uint32_t vendorId, std::uint32_t productId);
// The name the rules match: the pattern, then "&MI_02" style when known.
std::string InterfaceName(std::uint32_t vendorId, std::uint32_t productId,
                          std::optional<int> interfaceNumber);
std::string UpperCase(std::string_view text);

// Index of the first connection whose pattern occurs in the upper-cased name.
std::optional<std::size_t> MatchArrival(std::string_view name,
                                        const std::vector<SupportedModel>& connections);
// Same with "&MI_02" after the pattern: the configuration interface.
std::optional<std::size_t> MatchRemoval(std::string_view name,
                                        const std::vector<SupportedModel>& connections);

// The name from a hidraw node's sysfs path alone, for a node whose sysfs
// entries are already gone: ".../1-2:1.2/0003:1209:0003.0005/hidraw/hidraw3"
// gives vendor, product (from the HID device) and interface 2 (from the USB
// interface before it). Nothing when no HID device component is found.
std::optional<std::string> InterfaceNameFromDevpath(std::string_view devpath);

}  // namespace pointrix::device
