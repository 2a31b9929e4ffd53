// What the bus knows about each model from the worker's view calls: plugged
// in or not, link, battery, firmware release, and which one the window shows.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "app/connection_mode.h"

namespace pointrix::bus {

struct ModelPresence {
    ConnectionMode linkKind = ConnectionMode::kCable;
    int linkState = 0;      // 1 online; 0 offline; other: a receiver without its mouse
    int batteryLevel = -1;  // -1: not known
    bool charging = false;
    std::uint32_t release = 0;  // 0: not known
    bool Online() const { return linkState == 1; }
};

class DevicePresence {
  public:
    // The worker lists every plugged-in model right after clearing them all;
    // a model left out of that listing has been pulled out.
    void AllOffline();
    void State(int model, ConnectionMode linkKind, int linkState);
    void Version(int model, std::uint32_t release);
    void Selected(int model);
    // The battery indicator of the shown model. A charging value of 100
    // stands for "not read yet" and keeps the last one.
    void SelectedBattery(int level, int charging);
    // Any other call of the worker: it ends a listing.
    void Other();

    const std::map<int, ModelPresence>& Models() const { return models_; }
    int SelectedModel() const { return selected_; }
    // Between AllOffline and the end of its listing the states are half made.
    bool Listing() const { return listing_; }
    // True once the first listing after start has ended.
    bool Settled() const { return settled_; }

  private:
    void EndListing();

    std::map<int, ModelPresence> models_;
    std::set<int> listed_;
    bool listing_ = false;
    bool settled_ = false;
    int selected_ = 0;
};

}  // namespace pointrix::bus
