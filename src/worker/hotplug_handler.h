#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/device_catalog.h"
#include "device/hid_backend.h"
#include "device_worker.h"
#include "platform/hotplug_monitor.h"

namespace pointrix::device {

// Turns hot-plug events into worker tasks, on the thread that watches the
// monitor. Arrival: the first catalog connection whose "VID_xxxx&PID_yyyy"
// occurs in the name; the interface is opened to read its top-level
// collection, and only the configuration collection queues task 2 (merged
// with a task 2 that is still waiting). Removal, while the worker has an
// interface open: the same pattern with "&MI_02" queues task 3. Every event
// wakes the worker.
class HotplugHandler {
  public:
    // What was done with one event, for the caller's own display.
    struct Outcome {
        bool matched = false;
        Task queuedTask = Task::kNone;
        std::string why;  // when nothing was queued
    };
    using Observer = std::function<void(const HotplugEvent&, const Outcome&)>;

    HotplugHandler(std::shared_ptr<const DeviceCatalog> catalog,
                   std::shared_ptr<HidBackend> backend, DeviceWorker& worker);
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    Outcome Handle(const HotplugEvent& event);
    // Everything the monitor has; the number of events handled.
    int HandleAll(HotplugMonitor& monitor);

  private:
    Outcome Arrival(const HotplugEvent& event);
    Outcome Removal(const HotplugEvent& event);

    std::shared_ptr<const DeviceCatalog> catalog_;
    std::vector<SupportedModel> connections_;
    std::shared_ptr<HidBackend> backend_;
    DeviceWorker& worker_;
    Observer observer_;
};

}  // namespace pointrix::device
