#include "platform/linux/udev_hotplug_monitor.h"

#include <libudev.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/hid_interface_name.h"
#include "platform/library_functions.h"

namespace pointrix {

namespace {

// libudev, opened when hot-plug events are first watched, so that other runs start without it.
#define POINTRIX_UDEV_FUNCTIONS(X)                                                                 \
    X(device_get_action, udev_device_get_action)                                                   \
    X(device_get_devnode, udev_device_get_devnode)                                                 \
    X(device_get_devpath, udev_device_get_devpath)                                                 \
    X(device_get_parent_with_subsystem_devtype, udev_device_get_parent_with_subsystem_devtype)     \
    X(device_get_sysattr_value, udev_device_get_sysattr_value)                                     \
    X(device_new_from_syspath, udev_device_new_from_syspath)                                       \
    X(device_unref, udev_device_unref)                                                             \
    X(enumerate_add_match_subsystem, udev_enumerate_add_match_subsystem)                           \
    X(enumerate_get_list_entry, udev_enumerate_get_list_entry)                                     \
    X(enumerate_new, udev_enumerate_new)                                                           \
    X(enumerate_scan_devices, udev_enumerate_scan_devices)                                         \
    X(enumerate_unref, udev_enumerate_unref)                                                       \
    X(list_entry_get_name, udev_list_entry_get_name)                                               \
    X(list_entry_get_next, udev_list_entry_get_next)                                               \
    X(monitor_enable_receiving, udev_monitor_enable_receiving)                                     \
    X(monitor_filter_add_match_subsystem_devtype, udev_monitor_filter_add_match_subsystem_devtype) \
    X(monitor_get_fd, udev_monitor_get_fd)                                                         \
    X(monitor_new_from_netlink, udev_monitor_new_from_netlink)                                     \
    X(monitor_receive_device, udev_monitor_receive_device)                                         \
    X(monitor_unref, udev_monitor_unref)                                                           \
    X(create, udev_new)                                                                            \
    X(unref, udev_unref)

POINTRIX_LIBRARY_FUNCTIONS(UdevFunctions, POINTRIX_UDEV_FUNCTIONS);

const UdevFunctions& Udev() {
    static const UdevFunctions functions = UdevFunctions::Load("libudev.so.1", "the udev library");
    return functions;
}

constexpr const char* kSubsystem = "hidraw";
constexpr std::size_t kMaxEventsPerTake = 256;

struct DeviceDeleter {
    void operator()(udev_device* d) const { Udev().device_unref(d); }
};
using DevicePtr = std::unique_ptr<udev_device, DeviceDeleter>;

std::optional<unsigned long> HexAttribute(udev_device* device, const char* name) {
    const char* text = Udev().device_get_sysattr_value(device, name);
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || value > 0xFFFF) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

void UdevHotplugMonitor::UdevDeleter::operator()(udev* u) const {
    Udev().unref(u);
}

void UdevHotplugMonitor::MonitorDeleter::operator()(udev_monitor* m) const {
    Udev().monitor_unref(m);
}

UdevHotplugMonitor::UdevHotplugMonitor() = default;
UdevHotplugMonitor::~UdevHotplugMonitor() = default;

bool UdevHotplugMonitor::Start(std::string* error) {
    auto fail = [&](const char* why) {
        if (error != nullptr) {
            *error = why;
        }
        monitor_.reset();
        udev_.reset();
        return false;
    };
    if (!Udev().error.empty()) {
        return fail(Udev().error.c_str());
    }
    udev_.reset(Udev().create());
    if (!udev_) {
        return fail("udev cannot be reached");
    }
    monitor_.reset(Udev().monitor_new_from_netlink(udev_.get(), "udev"));
    if (!monitor_) {
        return fail("the udev monitor cannot be created");
    }
    if (Udev().monitor_filter_add_match_subsystem_devtype(monitor_.get(), kSubsystem, nullptr) <
            0 ||
        Udev().monitor_enable_receiving(monitor_.get()) < 0) {
        return fail("the udev monitor cannot receive hidraw events");
    }
    RememberPresentNodes();
    return true;
}

int UdevHotplugMonitor::EventFd() const {
    return monitor_ ? Udev().monitor_get_fd(monitor_.get()) : -1;
}

std::string UdevHotplugMonitor::NameOf(udev_device* device) {
    udev_device* usb = Udev().device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    udev_device* interface =
        Udev().device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface");
    const auto vendor = usb != nullptr ? HexAttribute(usb, "idVendor") : std::nullopt;
    const auto product = usb != nullptr ? HexAttribute(usb, "idProduct") : std::nullopt;
    if (vendor && product) {
        std::optional<int> number;
        if (interface != nullptr) {
            if (const auto n = HexAttribute(interface, "bInterfaceNumber"); n && *n <= 0xFF) {
                number = static_cast<int>(*n);
            }
        }
        return device::InterfaceName(*vendor, *product, number);
    }
    const char* devpath = Udev().device_get_devpath(device);
    if (devpath != nullptr) {
        if (auto name = device::InterfaceNameFromDevpath(devpath)) {
            return *name;
        }
    }
    return {};
}

void UdevHotplugMonitor::RememberPresentNodes() {
    udev_enumerate* enumerate = Udev().enumerate_new(udev_.get());
    if (enumerate == nullptr) {
        return;
    }
    Udev().enumerate_add_match_subsystem(enumerate, kSubsystem);
    Udev().enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    for (entry = Udev().enumerate_get_list_entry(enumerate); entry != nullptr;
         entry = Udev().list_entry_get_next(entry)) {
        DevicePtr device(
            Udev().device_new_from_syspath(udev_.get(), Udev().list_entry_get_name(entry)));
        if (!device) {
            continue;
        }
        const char* node = Udev().device_get_devnode(device.get());
        if (node != nullptr) {
            names_[node] = NameOf(device.get());
        }
    }
    Udev().enumerate_unref(enumerate);
}

std::vector<device::HotplugEvent> UdevHotplugMonitor::TakeEvents() {
    std::vector<device::HotplugEvent> events;
    if (!monitor_) {
        return events;
    }
    while (events.size() < kMaxEventsPerTake) {
        DevicePtr device(Udev().monitor_receive_device(monitor_.get()));
        if (!device) {
            break;
        }
        const char* action = Udev().device_get_action(device.get());
        const char* node = Udev().device_get_devnode(device.get());
        if (action == nullptr || node == nullptr) {
            continue;
        }
        device::HotplugEvent event;
        event.path = node;
        if (std::strcmp(action, "add") == 0) {
            event.action = device::HotplugEvent::Action::kArrival;
            event.name = NameOf(device.get());
            names_[node] = event.name;
        } else if (std::strcmp(action, "remove") == 0) {
            event.action = device::HotplugEvent::Action::kRemoval;
            const auto known = names_.find(node);
            if (known != names_.end()) {
                event.name = known->second;
                names_.erase(known);
            } else {
                event.name = NameOf(device.get());
            }
        } else {
            continue;
        }
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace pointrix
