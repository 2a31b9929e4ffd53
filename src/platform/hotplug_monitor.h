#pragma once

#include <string>
#include <vector>

namespace pointrix::device {

// One HID interface that came or went.
struct HotplugEvent {
    enum class Action { kArrival, kRemoval };
    Action action = Action::kArrival;
    // "VID_xxxx&PID_yyyy&MI_zz" (upper case; "&MI_zz" only when the
    // interface number is known), what the matching rules look at.
    std::string name;
    // The interface as the HID backend opens it.
    std::string path;
    bool operator==(const HotplugEvent&) const = default;
};

// Device arrival and removal. Its descriptor is watched by the caller's own
// event loop; when it becomes readable, TakeEvents returns what came.
class HotplugMonitor {
  public:
    virtual ~HotplugMonitor() = default;
    // -1 when the monitor does not run.
    virtual int EventFd() const = 0;
    // Never blocks; empty when nothing waits.
    virtual std::vector<HotplugEvent> TakeEvents() = 0;
};

}  // namespace pointrix::device
