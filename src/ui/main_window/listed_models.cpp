/*
 * Builds the home page's first device list from the catalog, keeping the catalog's order. The
 * optional simulate text is split into an id and a link, the id is resolved to a deviceAttr, and
 * models with that attribute are listed as online.
 */
#include "ui/main_window/listed_models.h"

namespace pointrix::gui {

std::vector<ListedModel> ListedModels(const DeviceCatalog& catalog,
                                      const std::optional<std::string>& simulate) {
    std::string id;
    ConnectionMode linkKind = ConnectionMode::kCable;
    if (simulate) {
        id = *simulate;
        const auto colon = id.rfind(':');
        // The suffix is cut off only when it is exactly cable or receiver, so other ids with a
        // colon stay whole: "a:b:receiver" gives "a:b" over the receiver, "a:b" stays "a:b" over
        // the cable.
        if (colon != std::string::npos) {
            const std::string link = id.substr(colon + 1);
            if (link == "cable" || link == "receiver") {
                linkKind = link == "receiver" ? ConnectionMode::kReceiver : ConnectionMode::kCable;
                id.resize(colon);
            }
        }
    }
    std::string simulatedAttr;
    if (!id.empty()) {
        if (const DeviceModel* m = catalog.FindModelByAttr(id)) {
            simulatedAttr = m->deviceAttr;
        } else {
            for (const ConnectionEntry& c : catalog.Connections()) {
                if (c.devId == id) {
                    simulatedAttr = c.deviceAttr;
                    break;
                }
            }
        }
    }
    std::vector<ListedModel> out;
    for (const DeviceModel& m : catalog.Models()) {
        ListedModel listed;
        listed.name = m.name;
        listed.code = m.modelNumber;
        listed.picture = m.image.string();
        // Without the empty check, a model with no deviceAttr would count as online when nothing
        // is simulated.
        listed.online = !simulatedAttr.empty() && m.deviceAttr == simulatedAttr;
        listed.linkKind = listed.online ? linkKind : m.mode;
        out.push_back(std::move(listed));
    }
    return out;
}

}  // namespace pointrix::gui
