/*
 * Rebuilds the map of models from the worker's calls. AllOffline opens a listing, State marks the
 * models it names, and the next Selected, SelectedBattery or Other closes it and erases those not
 * named. Version leaves a listing open.
 */
#include "ui/bus/device_presence.h"

namespace pointrix::bus {

void DevicePresence::AllOffline() {
    // A listing still open is settled first, so two clearings with no State between them empty the
    // map.
    EndListing();
    for (auto& [model, presence] : models_) {
        presence.linkState = 0;
    }
    listing_ = true;
    listed_.clear();
}

void DevicePresence::State(int model, ConnectionMode linkKind, int linkState) {
    if (listing_) {
        listed_.insert(model);
    }
    ModelPresence& presence = models_[model];
    presence.linkKind = linkKind;
    presence.linkState = linkState;
    // The last battery reading goes with the link, while the firmware release stays.
    if (linkState != 1) {
        presence.batteryLevel = -1;
        presence.charging = false;
    }
}

void DevicePresence::Version(int model, std::uint32_t release) {
    if (auto it = models_.find(model); it != models_.end()) {
        it->second.release = release;
    }
}

void DevicePresence::Selected(int model) {
    EndListing();
    selected_ = model;
}

void DevicePresence::SelectedBattery(int level, int charging) {
    EndListing();
    auto it = models_.find(selected_);
    if (it == models_.end() || !it->second.Online()) {
        return;
    }
    // Level 0 is what a mouse without battery information reports.
    it->second.batteryLevel = level >= 1 && level <= 100 ? level : -1;
    if (charging != 100) {
        it->second.charging = charging != 0;
    }
}

void DevicePresence::Other() {
    EndListing();
}

void DevicePresence::EndListing() {
    if (!listing_) {
        return;
    }
    listing_ = false;
    settled_ = true;
    for (auto it = models_.begin(); it != models_.end();) {
        // erase returns the entry after the one it removed, so the loop never steps from a dead
        // iterator.
        it = listed_.count(it->first) != 0 ? std::next(it) : models_.erase(it);
    }
    listed_.clear();
}

}  // namespace pointrix::bus
