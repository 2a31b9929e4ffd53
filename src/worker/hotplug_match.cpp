/*
 * Finds the catalog connection a hot-plug name belongs to by searching the upper-cased name for
 * each connection's USB id text. Arrival and removal share this one search and differ only in the
 * suffix put after the id pattern.
 */
#include "worker/hotplug_match.h"

#include "platform/hid_interface_name.h"

#include <algorithm>

namespace pointrix::device {

namespace {

constexpr const char* kConfigurationInterfaceSuffix = "&MI_02";

std::optional<std::size_t> FirstMatch(std::string_view name,
                                      const std::vector<SupportedModel>& connections,
                                      const char* suffix) {
    const std::string upper = UpperCase(name);
    for (std::size_t i = 0; i < connections.size(); ++i) {
        const auto pattern =
            UsbIdPattern(connections[i].vendorId, connections[i].productId) + suffix;
        // The earliest entry wins when several connections carry the same ids, so the order of the
        // list decides the result.
        if (upper.find(pattern) != std::string::npos) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> MatchArrival(std::string_view name,
                                        const std::vector<SupportedModel>& connections) {
    return FirstMatch(name, connections, "");
}

std::optional<std::size_t> MatchRemoval(std::string_view name,
                                        const std::vector<SupportedModel>& connections) {
    return FirstMatch(name, connections, kConfigurationInterfaceSuffix);
}

}  // namespace pointrix::device
