#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hotplug_monitor.h"

struct udev;
struct udev_monitor;
struct udev_device;

namespace pointrix {

// Arrival and removal of hidraw nodes, from the udev monitor. The name of
// an event is "VID_xxxx&PID_yyyy" from the USB device and "&MI_zz" from the
// parent USB interface's bInterfaceNumber. A node that is gone has no
// sysfs entries left to read, so removals take the name remembered at its
// arrival (or at Start for nodes already there), else the one its sysfs
// path spells.
class UdevHotplugMonitor final : public device::HotplugMonitor {
  public:
    UdevHotplugMonitor();
    ~UdevHotplugMonitor() override;
    UdevHotplugMonitor(const UdevHotplugMonitor&) = delete;
    UdevHotplugMonitor& operator=(const UdevHotplugMonitor&) = delete;

    // False (and error says why) when udev cannot be reached.
    bool Start(std::string* error);

    int EventFd() const override;
    std::vector<device::HotplugEvent> TakeEvents() override;

  private:
    struct UdevDeleter {
        void operator()(udev* u) const;
    };
    struct MonitorDeleter {
        void operator()(udev_monitor* m) const;
    };

    std::string NameOf(udev_device* device);
    void RememberPresentNodes();

    std::unique_ptr<udev, UdevDeleter> udev_;
    std::unique_ptr<udev_monitor, MonitorDeleter> monitor_;
    std::map<std::string, std::string> names_;  // device node to name
};

}  // namespace pointrix
