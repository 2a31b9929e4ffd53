#include "console_device_view.h"

#include <chrono>
#include <ctime>

namespace pointrix::device {

namespace {

std::string LinkKindName(int kind) {
    return kind == 1 ? "receiver" : "cable";
}

std::string OnlineName(int online) {
    switch (online) {
        case 0:
            return "offline";
        case 1:
            return "online";
        default:
            return "no mouse linked";
    }
}

}  // namespace

std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms));
    return text;
}

void ConsoleDeviceView::Note(const std::string& text) {
    const std::string line = TimeStamp() + " " + text + "\n";
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

void ConsoleDeviceView::SetAllDeviceState(int online) {
    Note("device list: every model " + OnlineName(online));
}
void ConsoleDeviceView::SetDeviceState(int model, int linkKind, int online) {
    Note("device " + std::to_string(model) + " (" + LinkKindName(linkKind) +
         "): " + OnlineName(online));
}
void ConsoleDeviceView::SetDeviceVersion(int model, std::uint32_t releaseNumber) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", releaseNumber);
    Note("device " + std::to_string(model) + ": release " + text);
}
void ConsoleDeviceView::SetDeviceBattery(int model, int charging, int level) {
    Note("device " + std::to_string(model) + ": battery " + std::to_string(level) + "%" +
         (charging != 0 ? ", charging" : ""));
}
void ConsoleDeviceView::SetSelectDevice(int model) {
    Note("device list: select " + std::to_string(model));
}
void ConsoleDeviceView::ShowDeviceList(bool shown) {
    Note(shown ? "device list shown" : "device list hidden");
}
void ConsoleDeviceView::SetBatteryInfo(int level, int charging) {
    Note("battery " + std::to_string(level) + "%" + (charging != 0 ? ", charging" : ""));
}
void ConsoleDeviceView::SetStateText(int textNumber, const std::string& text) {
    Note("state text " + std::to_string(textNumber) + ": " + text);
}
void ConsoleDeviceView::ShowDeviceView() {
    Note("device view");
}
void ConsoleDeviceView::ShowNoDeviceView() {
    Note("no-device view");
}
void ConsoleDeviceView::ShowNoDevicePanels(bool shown) {
    Note(shown ? "no-device panels shown" : "no-device panels hidden");
}
void ConsoleDeviceView::SelectPageTab(int index) {
    Note("page tab " + std::to_string(index));
}
void ConsoleDeviceView::ClosePopups() {
    Note("pop-ups closed");
}
void ConsoleDeviceView::HideDpiPopup() {
    Note("DPI pop-up hidden");
}
void ConsoleDeviceView::ShowCurrentDevice(int model, const CurrentDevice& device) {
    Note("current model " + std::to_string(model) + " " + device.name);
}
void ConsoleDeviceView::ShowPage(Page page, int profile) {
    Note(std::string(PageName(page)) + " page shown (profile " + std::to_string(profile) + ")");
}
void ConsoleDeviceView::ShowProfileName(int profile, const std::string& name) {
    Note("profile " + std::to_string(profile) + ": " + name);
}
void ConsoleDeviceView::ShowSensor(int sensorCode, const SensorLimits& limits) {
    Note("sensor " + std::to_string(sensorCode) + ": " + std::to_string(limits.lowestDpi) + " to " +
         std::to_string(limits.highestDpi) + " DPI");
}
void ConsoleDeviceView::ShowReportRateLevel(int level) {
    Note("report-rate level " + std::to_string(level));
}
void ConsoleDeviceView::ShowDpiCount(int count) {
    Note("DPI stages: " + std::to_string(count));
}
void ConsoleDeviceView::ShowDpiStage(int index) {
    Note("DPI stage " + std::to_string(index + 1) + " (index " + std::to_string(index) + ")");
}
void ConsoleDeviceView::ShowReceiverVersion(const std::string& label, const std::string& note) {
    Note("receiver version: " + label + (note.empty() ? "" : " (" + note + ")"));
}
void ConsoleDeviceView::ShowFirmwareVersion(int connectionKind, const std::string& label,
                                            const std::string& note) {
    Note("firmware (" + std::string(connectionKind == 1 ? "receiver" : "device") + "): " + label +
         (note.empty() ? "" : " (" + note + ")"));
}
void ConsoleDeviceView::CloseUpgradeProgress() {
    Note("upgrade window closed");
}

}  // namespace pointrix::device
