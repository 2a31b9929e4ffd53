/*
 * Adds simulated mice to a backend, makes them vanish, and reports both as hot-plug events that a
 * polling loop can wait for. A mouse must be in the backend before its events are built, because
 * their paths come from its position in the backend's list. Raise queues events and then signals a
 * pipe; TakeEvents drains the pipe and then the queue.
 */
#include "simulated_hotplug.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/hid_interface_name.h"

namespace pointrix::device {

namespace {

// TakeEvents reads until the pipe is empty, which would hang on a blocking descriptor, and a full
// pipe would stall Raise.
void MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

SimulatedHotplug::SimulatedHotplug(std::shared_ptr<SimulatorBackend> backend)
    : backend_(std::move(backend)) {
    int fds[2] = {-1, -1};
    if (pipe(fds) == 0) {
        readEnd_.Reset(fds[0]);
        writeEnd_.Reset(fds[1]);
        MakeNonBlocking(fds[0]);
        MakeNonBlocking(fds[1]);
    }
}

std::vector<HotplugEvent> SimulatedHotplug::EventsOf(const SimulatedMouse& mouse,
                                                     HotplugEvent::Action action) const {
    const auto mice = backend_->Mice();
    const auto it =
        std::find_if(mice.begin(), mice.end(), [&](const auto& m) { return m.get() == &mouse; });
    if (it == mice.end()) {
        return {};
    }
    // The third mouse in the list has index 2, so its first path is "sim:2:pointer".
    const std::string base = "sim:" + std::to_string(it - mice.begin());
    const auto& model = mouse.Model();
    return {
        {action, InterfaceName(model.vendorId, model.productId, 0), base + ":pointer"},
        {action, InterfaceName(model.vendorId, model.productId, 1), base + ":upgrade"},
        {action, InterfaceName(model.vendorId, model.productId, 2), base + ":configuration"},
    };
}

std::shared_ptr<SimulatedMouse> SimulatedHotplug::Plug(const SimulatedModel& model,
                                                       ConnectionMode mode) {
    auto mouse = backend_->AddMouse(model, mode);
    Raise(EventsOf(*mouse, HotplugEvent::Action::kArrival));
    return mouse;
}

bool SimulatedHotplug::Unplug(const std::shared_ptr<SimulatedMouse>& mouse) {
    if (!mouse) {
        return false;
    }
    {
        // The lock ends with this block because Raise locks the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        if (!unplugged_.insert(mouse.get()).second) {
            return false;
        }
    }
    auto events = EventsOf(*mouse, HotplugEvent::Action::kRemoval);
    if (events.empty()) {
        return false;
    }
    // Gone before the events go out, so whoever reacts to the removal can no longer use the mouse.
    mouse->Vanish();
    Raise(std::move(events));
    return true;
}

std::shared_ptr<SimulatedMouse> SimulatedHotplug::Replug(
    const std::shared_ptr<SimulatedMouse>& mouse) {
    if (!mouse) {
        return nullptr;
    }
    // The result does not matter: a mouse unplugged earlier is still added again, as a new object,
    // since a vanished one stays vanished.
    Unplug(mouse);
    auto again = backend_->AddMouse(mouse->Model(), mouse->Mode());
    // The same mouse comes back: what it stores, its link and its battery.
    again->SetMemory(mouse->Memory());
    again->SetLinked(mouse->Linked(), false);
    again->SetBattery(mouse->BatteryLevel(), mouse->ChargingState());
    Raise(EventsOf(*again, HotplugEvent::Action::kArrival));
    return again;
}

void SimulatedHotplug::Raise(std::vector<HotplugEvent> events) {
    {
        std::lock_guard lock(mutex_);
        waiting_.insert(waiting_.end(), events.begin(), events.end());
    }
    if (writeEnd_.Valid()) {
        const char byte = 1;
        [[maybe_unused]] const auto n = write(writeEnd_.Get(), &byte, 1);
    }
}

int SimulatedHotplug::EventFd() const {
    return readEnd_.Get();
}

std::vector<HotplugEvent> SimulatedHotplug::TakeEvents() {
    // Emptying the pipe first means an event raised in between leaves its byte behind; the other
    // order could swallow the signal of a waiting event.
    if (readEnd_.Valid()) {
        char drain[64];
        while (read(readEnd_.Get(), drain, sizeof drain) > 0) {
        }
    }
    std::lock_guard lock(mutex_);
    return std::exchange(waiting_, {});
}

}  // namespace pointrix::device
