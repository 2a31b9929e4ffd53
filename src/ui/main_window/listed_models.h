// The device list of a catalog as the home page first shows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/connection_mode.h"
#include "app/device_catalog.h"

namespace pointrix::gui {

struct ListedModel {
    std::string name;
    int code = 0;
    std::string picture;
    bool online = false;
    ConnectionMode linkKind = ConnectionMode::kCable;
};

// Every model, online only when it is the simulated one (the device worker
// maintains the real states).
std::vector<ListedModel> ListedModels(const DeviceCatalog& catalog,
                                      const std::optional<std::string>& simulate);

}  // namespace pointrix::gui
