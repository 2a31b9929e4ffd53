/*
 * Checks the path from a hot-plug event to a refresh task in the worker's queue. The first cases
 * feed names and sysfs paths straight to the matching functions. The handler cases plug and unplug
 * simulated mice, take the resulting events from the simulator, hand them one by one to the
 * handler and compare its outcome with the number of tasks pending. The last case runs the real
 * udev monitor and skips itself where that cannot start.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include "device/task_codes.h"
#include "platform/linux/udev_hotplug_monitor.h"
#include "worker/hotplug_match.h"
#include "worker_rig.h"

namespace pointrix::test {
namespace {

using device::HotplugEvent;
using device::SupportedModel;

// The arrival and removal table expects positions in this list: 0 is the cable model, 1 the
// receiver. Reordering the entries changes the expected values there. The product id 0x0A1B has
// both a leading zero and letters, which the padding and upper-case rows depend on.
std::vector<SupportedModel> Connections() {
    return {
        {0x1209, 0x0001, "", 201, ConnectionMode::kCable, "PV01"},
        {0x1209, 0x0A1B, "", 202, ConnectionMode::kReceiver, "PT02"},
    };
}

TEST(HotplugMatch, PatternsKeepLeadingZerosInUpperCase) {
    EXPECT_EQ(device::UsbIdPattern(0x1209, 0x0A1B), "VID_1209&PID_0A1B");
    EXPECT_EQ(device::UsbIdPattern(0x0001, 0x000f), "VID_0001&PID_000F");
    EXPECT_EQ(device::InterfaceName(0x1209, 0x0003, 2), "VID_1209&PID_0003&MI_02");
    // The interface number is written as two hex digits, so 10 becomes 0A. Without a number the
    // whole MI part is left out, as the next line expects.
    EXPECT_EQ(device::InterfaceName(0x1209, 0x0003, 10), "VID_1209&PID_0003&MI_0A");
    EXPECT_EQ(device::InterfaceName(0x1209, 0x0003, std::nullopt), "VID_1209&PID_0003");
}

TEST(HotplugMatch, ArrivalAndRemovalRules) {
    const auto connections = Connections();
    struct Case {
        const char* name;
        std::optional<std::size_t> arrival;
        std::optional<std::size_t> removal;
    };
    // In these rows an arrival goes by VID and PID alone: MI_00 and a name without an interface
    // number still give index 1. A removal also needs MI_02, so the same two names give nothing.
    // The third row shows that the pattern may stand in the middle of a longer device path.
    const Case cases[] = {
        {"VID_1209&PID_0A1B&MI_02", 1, 1},
        {"vid_1209&pid_0a1b&mi_02", 1, 1},  // matched upper-cased
        {"\\\\?\\hid#vid_1209&pid_0a1b&mi_02#7&1a2b&0&0000#{4d1e55b2}", 1, 1},
        {"VID_1209&PID_0A1B&MI_00", 1, std::nullopt},
        {"VID_1209&PID_0A1B", 1, std::nullopt},
        {"VID_1209&PID_A1B&MI_02", std::nullopt, std::nullopt},  // no leading zero
        {"VID_1209&PID_0001&MI_02", 0, 0},
        {"VID_1209&PID_0002&MI_02", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device::MatchArrival(c.name, connections), c.arrival);
        EXPECT_EQ(device::MatchRemoval(c.name, connections), c.removal);
    }
}

TEST(HotplugMatch, NamesFromSysfsPaths) {
    struct Case {
        const char* devpath;
        std::optional<std::string> name;
    };
    // Vendor and product come from the HID directory, as in 0003:1209:0A1B.0005, and the interface
    // from the USB directory above it, after the dot that follows the colon. That number is
    // decimal in the path but hex in the name: 1-2:1.11 gives MI_0B. In 3-1.4:1.0 the first dot
    // belongs to the port, so the result is 0, not 4. A field that is not hex, such as 12G9, gives
    // no name at all.
    const Case cases[] = {
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/0003:1209:0A1B.0005/hidraw/hidraw3",
         "VID_1209&PID_0A1B&MI_02"},
        {"/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1.4/3-1.4:1.0/0003:1209:0003.000C/hidraw/"
         "hidraw0",
         "VID_1209&PID_0003&MI_00"},
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.11/0003:1209:0003.0005/hidraw/hidraw3",
         "VID_1209&PID_0003&MI_0B"},
        // Not below a USB interface (Bluetooth, virtual): no interface number.
        {"/devices/virtual/misc/uhid/0005:1209:0003.0007/hidraw/hidraw5", "VID_1209&PID_0003"},
        {"/devices/virtual/hidraw/hidraw9", std::nullopt},
        {"/devices/x/0003:12G9:0003.0005/hidraw/hidraw3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devpath);
        EXPECT_EQ(device::InterfaceNameFromDevpath(c.devpath), c.name);
    }
}

// A rig whose worker ran the start-up refresh and was stopped again, so the
// tasks the hot-plug events queue stay in the queue to be counted.
struct StoppedRig : WorkerRig {
    void StartAndStop() {
        Start();
        ASSERT_TRUE(worker->Stop());
    }
};

TEST(HotplugHandler, AReceiversSeveralNodesGiveOneRemovalRefresh) {
    StoppedRig rig;
    auto receiver = rig.AddTalon(ConnectionMode::kReceiver);
    rig.StartAndStop();
    // Checked before unplugging because a removal with nothing open queues nothing; without a
    // receiver the count below would be 0 for the wrong reason.
    ASSERT_TRUE(rig.worker->ReceiverPresent());
    ASSERT_TRUE(rig.hotplug.Unplug(receiver));
    const auto events = rig.hotplug.TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    int queued = 0;
    for (const auto& event : events) {
        const auto outcome = rig.handler->Handle(event);
        queued += outcome.queuedTask == device::Task::kRemovalRefresh ? 1 : 0;
    }
    // The outcomes and the queue are counted separately: one of the three events may claim the
    // refresh, and the worker must really hold that one task.
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(rig.worker->PendingTasks(), 1u);
}

TEST(HotplugHandler, ARemovalWhileNothingIsOpenQueuesNothing) {
    StoppedRig rig;
    rig.StartAndStop();
    ASSERT_FALSE(rig.worker->ReceiverPresent());
    // The event is built by hand, as this rig has no mouse to unplug. Its name carries MI_02, the
    // interface the removal rules ask for, so the interface number is not what keeps the task from
    // being queued.
    const auto outcome = rig.handler->Handle(
        {HotplugEvent::Action::kRemoval, "VID_1209&PID_0003&MI_02", "sim:0:configuration"});
    EXPECT_EQ(outcome.queuedTask, device::Task::kNone);
    EXPECT_EQ(rig.worker->PendingTasks(), 0u);
}

TEST(HotplugHandler, OnlyTheConfigurationCollectionQueuesAnArrivalAndWaitingOnesMerge) {
    StoppedRig rig;
    rig.StartAndStop();
    // An unsupported device's interface matches nothing.
    const auto other = rig.handler->Handle(
        {HotplugEvent::Action::kArrival, "VID_046D&PID_C077&MI_00", "/dev/hidraw9"});
    EXPECT_FALSE(other.matched);

    device::SimulatedModel talon;
    talon.name = "Pointrix Talon Wireless";
    talon.devId = "PT02";
    talon.productId = kTalonReceiverPid;
    rig.hotplug.Plug(talon, ConnectionMode::kReceiver);
    std::vector<std::string> why;
    int queued = 0;
    for (const auto& event : rig.hotplug.TakeEvents()) {
        const auto outcome = rig.handler->Handle(event);
        // All of the receiver's events match a supported model, yet just one queues the refresh.
        // The others have to give a reason, which is read by position below and so depends on the
        // order in which the simulator reports the interfaces.
        EXPECT_TRUE(outcome.matched);
        queued += outcome.queuedTask == device::Task::kArrivalRefresh ? 1 : 0;
        why.push_back(outcome.why);
    }
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(why[1], "not the configuration interface");
    EXPECT_EQ(rig.worker->PendingTasks(), 1u);

    // A second device while that refresh still waits: it will see both.
    talon.productId = kTalonCablePid;
    rig.hotplug.Plug(talon, ConnectionMode::kCable);
    for (const auto& event : rig.hotplug.TakeEvents()) {
        EXPECT_EQ(rig.handler->Handle(event).queuedTask, device::Task::kNone);
    }
    EXPECT_EQ(rig.worker->PendingTasks(), 1u);
}

TEST(HotplugHandler, TheSimulatorsDescriptorSignalsWaitingEvents) {
    WorkerRig rig;
    ASSERT_GE(rig.hotplug.EventFd(), 0);
    // A zero time-out makes poll return at once with the number of ready descriptors: 0 while no
    // event waits, 1 once the unplugging has queued some. Taking the events must also clear the
    // signal, or a caller's poll loop would keep waking for nothing.
    pollfd fd{rig.hotplug.EventFd(), POLLIN, 0};
    EXPECT_EQ(poll(&fd, 1, 0), 0);
    auto mouse = rig.AddTalon(ConnectionMode::kCable);
    ASSERT_TRUE(rig.hotplug.Unplug(mouse));
    EXPECT_EQ(poll(&fd, 1, 0), 1);
    EXPECT_EQ(rig.hotplug.TakeEvents().size(), 3u);
    EXPECT_EQ(poll(&fd, 1, 0), 0);
    EXPECT_FALSE(rig.hotplug.Unplug(mouse));  // only once
}

TEST(UdevHotplugMonitor, StartsOrSaysWhyAndNeverBlocks) {
    UdevHotplugMonitor monitor;
    // Before Start there is no descriptor and no event, and asking for either is allowed. A failed
    // Start has to leave a message, which then serves as the reason for skipping.
    EXPECT_EQ(monitor.EventFd(), -1);
    EXPECT_TRUE(monitor.TakeEvents().empty());
    std::string error;
    if (!monitor.Start(&error)) {
        EXPECT_FALSE(error.empty());
        GTEST_SKIP() << "no udev here: " << error;
    }
    EXPECT_GE(monitor.EventFd(), 0);
    // The call has to return even when nothing has happened, so the loop may run zero times.
    for (const auto& event : monitor.TakeEvents()) {  // whatever came meanwhile
        EXPECT_FALSE(event.path.empty());
    }
}

}  // namespace
}  // namespace pointrix::test
