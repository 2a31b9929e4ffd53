/*
 * Turns plug and unplug events into refresh tasks for the device worker. The constructor flattens
 * the catalog into a list of connections, and Handle sends each event to Arrival or Removal, which
 * test it against that list. The Outcome records whether the device matched, which task was
 * queued, or why none was.
 */
#include "hotplug_handler.h"

#include "device/task_codes.h"
#include "hotplug_match.h"
#include "platform/trace.h"

namespace pointrix::device {

namespace {

constexpr std::uint16_t kConfigurationUsagePage = 0x0001;
constexpr std::uint16_t kConfigurationUsage = 0x0000;

}  // namespace

HotplugHandler::HotplugHandler(std::shared_ptr<const DeviceCatalog> catalog,
                               std::shared_ptr<HidBackend> backend, DeviceWorker& worker)
    : catalog_(std::move(catalog)), backend_(std::move(backend)), worker_(worker) {
    // Reads the member, because the parameter has been moved from and is empty. The worker is kept
    // by reference and must outlive this handler.
    for (const auto& entry : catalog_->SupportedModels()) {
        connections_.push_back(
            {entry.vid, entry.pid, entry.name, entry.modelNumber, entry.mode, entry.devId});
    }
}

HotplugHandler::Outcome HotplugHandler::Handle(const HotplugEvent& event) {
    pointrix::Trace(pointrix::TraceLevel::Debug, "UpdateUSBDevice path: " + UpperCase(event.name));
    Outcome outcome =
        event.action == HotplugEvent::Action::kArrival ? Arrival(event) : Removal(event);
    // Done for every event, even when no task was queued, and before the observer runs.
    worker_.Wake();
    if (observer_) {
        observer_(event, outcome);
    }
    return outcome;
}

// The result counts the events handled, including those that matched nothing.
int HotplugHandler::HandleAll(HotplugMonitor& monitor) {
    int handled = 0;
    for (const auto& event : monitor.TakeEvents()) {
        Handle(event);
        ++handled;
    }
    return handled;
}

HotplugHandler::Outcome HotplugHandler::Arrival(const HotplugEvent& event) {
    Outcome outcome;
    if (!MatchArrival(event.name, connections_)) {
        outcome.why = "not a supported device";
        return outcome;
    }
    outcome.matched = true;
    std::string error;
    auto handle = backend_->Open(event.path, &error);
    if (!handle) {
        outcome.why = "cannot be opened" + (error.empty() ? std::string() : ": " + error);
        return outcome;
    }
    // Opened only to prove that it can be; closed before the enumeration and before the worker is
    // asked to refresh.
    handle.reset();
    bool configuration = false;
    bool found = false;
    for (const auto& entry : backend_->Enumerate()) {
        if (entry.path == event.path) {
            found = true;
            configuration =
                entry.usagePage == kConfigurationUsagePage && entry.usage == kConfigurationUsage;
            break;
        }
    }
    if (!found) {
        outcome.why = "its collection cannot be read";
        return outcome;
    }
    if (!configuration) {
        outcome.why = "not the configuration interface";
        return outcome;
    }
    // A refused push is no loss, since the refresh still waiting will run after this arrival.
    if (worker_.PushArrival()) {
        outcome.queuedTask = Task::kArrivalRefresh;
    } else {
        outcome.why = "a refresh is already waiting";
    }
    return outcome;
}

HotplugHandler::Outcome HotplugHandler::Removal(const HotplugEvent& event) {
    Outcome outcome;
    // With nothing open there is nothing to refresh, so the name is not even looked at.
    if (!worker_.ReceiverPresent()) {
        outcome.why = "no device was open";
        return outcome;
    }
    if (!MatchRemoval(event.name, connections_)) {
        // The arrival match is used here only to choose the reason, so matched can be true with no
        // task queued.
        outcome.matched = MatchArrival(event.name, connections_).has_value();
        outcome.why =
            outcome.matched ? "not the configuration interface" : "not a supported device";
        return outcome;
    }
    outcome.matched = true;
    // Not merged like arrivals: two matching removals queue two refreshes.
    worker_.PushTask(Task::kRemovalRefresh);
    outcome.queuedTask = Task::kRemovalRefresh;
    return outcome;
}

}  // namespace pointrix::device
