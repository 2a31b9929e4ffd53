// The arrival and removal rules: which hot-plug names concern which
// catalog connection. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_manager.h"
#include "platform/hid_interface_name.h"

namespace pointrix::device {

// Index of the first connection whose pattern occurs in the upper-cased name.
std::optional<std::size_t> MatchArrival(std::string_view name,
                                        const std::vector<SupportedModel>& connections);
// Same with "&MI_02" after the pattern: the configuration interface.
std::optional<std::size_t> MatchRemoval(std::string_view name,
                                        const std::vector<SupportedModel>& connections);

}  // namespace pointrix::device
