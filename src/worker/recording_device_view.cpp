/*
 * Turns each view call into a record of the method's name, its numbers and its text, and appends
 * it to one list under a mutex. Add is the single way in and signals the condition on which
 * WaitUntil and WaitFor sleep. Numbers keep the order of the method's parameters, with booleans
 * stored as 1 or 0, since WaitFor compares them exactly.
 */
#include "recording_device_view.h"

#include <algorithm>

namespace pointrix::device {

const char* PageName(Page page) {
    switch (page) {
        case Page::kProfile:
            return "profile";
        case Page::kButtons:
            return "buttons";
        case Page::kMacros:
            return "macros";
        case Page::kReportRate:
            return "report rate";
        case Page::kLighting:
            return "lighting";
        case Page::kDpi:
            return "DPI";
    }
    // Reached only by a value that none of the cases names.
    return "?";
}

std::vector<ViewCall> RecordingDeviceView::Calls() const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is still held, so the caller gets a snapshot that later
    // calls do not change.
    return calls_;
}

std::vector<ViewCall> RecordingDeviceView::CallsNamed(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<ViewCall> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [&](const ViewCall& c) { return c.name == name; });
    return out;
}

std::size_t RecordingDeviceView::Count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const ViewCall& c) { return c.name == name; }));
}

// A WaitFor that follows is met only by calls recorded after this point.
void RecordingDeviceView::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

bool RecordingDeviceView::WaitUntil(const std::function<bool(const std::vector<ViewCall>&)>& done,
                                    std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate runs with the mutex held, so it must not call Calls, Count or another locking
    // method of this object. It is also tested before the first sleep, so calls recorded earlier
    // count.
    return added_.wait_for(lock, limit, [&] { return done(calls_); });
}

bool RecordingDeviceView::WaitFor(const std::string& name, std::chrono::milliseconds limit,
                                  const std::vector<long long>& numbers) const {
    return WaitUntil(
        [&](const std::vector<ViewCall>& calls) {
            return std::any_of(calls.begin(), calls.end(), [&](const ViewCall& c) {
                // Empty numbers accept a call of that name whatever its numbers; otherwise length,
                // order and values must agree, so {5} does not match a record holding {5, 1}.
                return c.name == name && (numbers.empty() || c.numbers == numbers);
            });
        },
        limit);
}

void RecordingDeviceView::Add(ViewCall call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Notified after the lock is released, so a woken waiter does not run straight into a mutex
    // still held here.
    added_.notify_all();
}

void RecordingDeviceView::SetAllDeviceState(int online) {
    Add({"SetAllDeviceState", {online}, {}});
}
void RecordingDeviceView::SetDeviceState(int model, ConnectionMode linkKind, int online) {
    Add({"SetDeviceState", {model, ModeNumber(linkKind), online}, {}});
}
void RecordingDeviceView::SetDeviceVersion(int model, std::uint32_t releaseNumber) {
    Add({"SetDeviceVersion", {model, releaseNumber}, {}});
}
void RecordingDeviceView::SetDeviceBattery(int model, int charging, int level) {
    Add({"SetDeviceBattery", {model, charging, level}, {}});
}
void RecordingDeviceView::SetSelectDevice(int model) {
    Add({"SetSelectDevice", {model}, {}});
}
void RecordingDeviceView::ShowDeviceList(bool shown) {
    Add({"ShowDeviceList", {shown ? 1 : 0}, {}});
}
void RecordingDeviceView::SetBatteryInfo(int level, int charging) {
    Add({"SetBatteryInfo", {level, charging}, {}});
}
void RecordingDeviceView::SetStateText(int textNumber, const std::string& text) {
    Add({"SetStateText", {textNumber}, text});
}
void RecordingDeviceView::ShowDeviceView() {
    Add({"ShowDeviceView", {}, {}});
}
void RecordingDeviceView::ShowNoDeviceView() {
    Add({"ShowNoDeviceView", {}, {}});
}
void RecordingDeviceView::ShowNoDevicePanels(bool shown) {
    Add({"ShowNoDevicePanels", {shown ? 1 : 0}, {}});
}
void RecordingDeviceView::SelectPageTab(int index) {
    Add({"SelectPageTab", {index}, {}});
}
void RecordingDeviceView::ClosePopups() {
    Add({"ClosePopups", {}, {}});
}
void RecordingDeviceView::HideDpiPopup() {
    Add({"HideDpiPopup", {}, {}});
}
void RecordingDeviceView::ShowCurrentDevice(int model, const CurrentDevice& device) {
    // Of the device just deviceAttr is kept; a difference in its other fields does not show in the
    // record.
    Add({"ShowCurrentDevice", {model}, device.deviceAttr});
}
void RecordingDeviceView::ShowPage(Page page, int profile) {
    // The page is kept twice, as its enumeration value for comparing and as readable text from
    // PageName.
    Add({"ShowPage", {static_cast<long long>(page), profile}, PageName(page)});
}
void RecordingDeviceView::ShowProfileName(int profile, const std::string& name) {
    Add({"ShowProfileName", {profile}, name});
}
void RecordingDeviceView::ShowSensor(int sensorCode, const SensorLimits& limits) {
    Add({"ShowSensor", {sensorCode, limits.lowestDpi, limits.highestDpi}, {}});
}
void RecordingDeviceView::ShowReportRateLevel(int level) {
    Add({"ShowReportRateLevel", {level}, {}});
}
void RecordingDeviceView::ShowDpiCount(int count) {
    Add({"ShowDpiCount", {count}, {}});
}
void RecordingDeviceView::ShowDpiStage(int index) {
    Add({"ShowDpiStage", {index}, {}});
}
void RecordingDeviceView::ShowReceiverVersion(const std::string& label, const std::string& note) {
    // Label and note share the single text field with a bar between them: "A" and "B" are kept as
    // "A|B".
    Add({"ShowReceiverVersion", {}, label + "|" + note});
}
void RecordingDeviceView::ShowFirmwareVersion(ConnectionMode connectionKind,
                                              const std::string& label, const std::string& note) {
    Add({"ShowFirmwareVersion", {ModeNumber(connectionKind)}, label + "|" + note});
}
void RecordingDeviceView::CloseUpgradeProgress() {
    Add({"CloseUpgradeProgress", {}, {}});
}

}  // namespace pointrix::device
