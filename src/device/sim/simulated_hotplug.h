#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/hotplug_monitor.h"
#include "platform/unique_fd.h"
#include "simulator_backend.h"

namespace pointrix::device {

// Plugs and unplugs simulated mice and raises the hot-plug events a real
// one gives: one per interface of the USB device (MI_00 the pointer, not a
// HID interface the program can open; MI_01 the upgrade interface; MI_02 the
// configuration interface). Its descriptor becomes readable while events wait.
class SimulatedHotplug final : public HotplugMonitor {
  public:
    explicit SimulatedHotplug(std::shared_ptr<SimulatorBackend> backend);

    // A new mouse, with arrival events for its interfaces.
    std::shared_ptr<SimulatedMouse> Plug(const SimulatedModel& model, ConnectionMode mode);
    // The mouse vanishes (unless it did already, as in the middle of a
    // transaction); removal events for its interfaces. False when it was
    // unplugged before or is not one of the backend's.
    bool Unplug(const std::shared_ptr<SimulatedMouse>& mouse);
    // The same mouse (model, connection, memory) plugged in again.
    std::shared_ptr<SimulatedMouse> Replug(const std::shared_ptr<SimulatedMouse>& mouse);

    // The events of a mouse already there, as a fresh start would see them.
    std::vector<HotplugEvent> EventsOf(const SimulatedMouse& mouse,
                                       HotplugEvent::Action action) const;

    int EventFd() const override;
    std::vector<HotplugEvent> TakeEvents() override;

  private:
    void Raise(std::vector<HotplugEvent> events);

    std::shared_ptr<SimulatorBackend> backend_;
    std::mutex mutex_;
    std::vector<HotplugEvent> waiting_;
    std::set<const SimulatedMouse*> unplugged_;
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
};

}  // namespace pointrix::device
