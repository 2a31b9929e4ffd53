/*
 * Writes the device worker's view calls as time-stamped text lines to a C stream. Most calls build
 * a sentence and hand it to Detail, which passes it to Note only in verbose mode. Link state,
 * battery and DPI stage also have a short form, which compares the new value with the last one
 * shown and prints changes only. Losing the link resets the battery and stage memory, and
 * ShowSensor opens the battery lines again. The mutex covers the output in Note, not those
 * remembered values.
 */
#include "console_device_view.h"

#include <chrono>
#include <ctime>

namespace pointrix::device {

namespace {

std::string LinkKindName(ConnectionMode kind) {
    return kind == ConnectionMode::kReceiver ? "receiver" : "cable";
}

// Values other than 0 and 1 share the last text, so 2, a receiver without a mouse, needs no case
// of its own.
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
    // Taken from the same clock reading as the seconds, so both parts belong to one instant. The
    // remainder drops whole seconds: 5,123 ms since the epoch gives 123.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    // localtime_r fills the caller's own struct; plain localtime returns a shared one that another
    // thread could overwrite.
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms));
    return text;
}

void ConsoleDeviceView::Note(const std::string& text) {
    // The line is complete, newline included, before the lock is taken, so one fwrite under the
    // lock keeps lines from different threads apart.
    const std::string line = TimeStamp() + " " + text + "\n";
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    // Without the flush, a stream sent to a file or pipe could hold lines back until its buffer
    // fills.
    std::fflush(out_);
}

void ConsoleDeviceView::Detail(const std::string& text) {
    if (verbose_) {
        Note(text);
    }
}

// Leaves online_ alone, so the short form still compares the next SetDeviceState with that model's
// own last state.
void ConsoleDeviceView::SetAllDeviceState(int online) {
    Detail("device list: every model " + OnlineName(online));
}
void ConsoleDeviceView::SetDeviceState(int model, ConnectionMode linkKind, int online) {
    const std::string line = "device " + std::to_string(model) + " (" + LinkKindName(linkKind) +
                             "): " + OnlineName(online);
    if (verbose_) {
        Note(line);
        return;
    }
    // A model with no entry yet prints its first state, even offline. Only the online value is
    // compared: going from 1 to 1 over another link kind prints nothing, from 1 to 2 prints a
    // line.
    const auto seen = online_.find(model);
    if (seen != online_.end() && seen->second == online) {
        return;
    }
    online_[model] = online;
    // These three values belong to the view, not to a model, so any model's change to a state
    // other than online resets them. Battery lines then wait for the next ShowSensor, and an
    // unchanged level or stage is printed again after a reconnect.
    if (online != 1) {
        deviceRead_ = false;
        battery_.clear();
        dpiStage_ = -1;
    }
    Note(line);
}
void ConsoleDeviceView::SetDeviceVersion(int model, std::uint32_t releaseNumber) {
    char text[16];
    // Upper-case hexadecimal without prefix or padding: 0x010A prints as 10A. A 32-bit value needs
    // at most eight digits, which the buffer holds.
    std::snprintf(text, sizeof text, "%X", releaseNumber);
    Detail("device " + std::to_string(model) + ": release " + text);
}
// Charging comes before level here but after it in SetBatteryInfo and ShowBatteryChange. Both are
// int, so the compiler would not notice a swap.
void ConsoleDeviceView::SetDeviceBattery(int model, int charging, int level) {
    if (verbose_) {
        Note("device " + std::to_string(model) + ": battery " + std::to_string(level) + "%" +
             (charging != 0 ? ", charging" : ""));
        return;
    }
    ShowBatteryChange(level, charging);
}
// Both battery calls end here in the short form, so a reading reported through each of them prints
// once. The text holds level and charging together, so plugging in at 80% counts as a change.
void ConsoleDeviceView::ShowBatteryChange(int level, int charging) {
    const std::string text =
        "battery " + std::to_string(level) + "%" + (charging != 0 ? ", charging" : "");
    // A value that arrives before ShowSensor is dropped without being remembered, so the same
    // value can still print later.
    if (!deviceRead_ || battery_ == text) {
        return;
    }
    battery_ = text;
    Note(text);
}
void ConsoleDeviceView::SetSelectDevice(int model) {
    Detail("device list: select " + std::to_string(model));
}
void ConsoleDeviceView::ShowDeviceList(bool shown) {
    Detail(shown ? "device list shown" : "device list hidden");
}
void ConsoleDeviceView::SetBatteryInfo(int level, int charging) {
    if (verbose_) {
        Note("battery " + std::to_string(level) + "%" + (charging != 0 ? ", charging" : ""));
        return;
    }
    ShowBatteryChange(level, charging);
}
void ConsoleDeviceView::SetStateText(int textNumber, const std::string& text) {
    Detail("state text " + std::to_string(textNumber) + ": " + text);
}
void ConsoleDeviceView::ShowDeviceView() {
    Detail("device view");
}
void ConsoleDeviceView::ShowNoDeviceView() {
    Detail("no-device view");
}
void ConsoleDeviceView::ShowNoDevicePanels(bool shown) {
    Detail(shown ? "no-device panels shown" : "no-device panels hidden");
}
void ConsoleDeviceView::SelectPageTab(int index) {
    Detail("page tab " + std::to_string(index));
}
void ConsoleDeviceView::ClosePopups() {
    Detail("pop-ups closed");
}
void ConsoleDeviceView::HideDpiPopup() {
    Detail("DPI pop-up hidden");
}
void ConsoleDeviceView::ShowCurrentDevice(int model, const CurrentDevice& device) {
    Detail("current model " + std::to_string(model) + " " + device.name);
}
void ConsoleDeviceView::ShowPage(Page page, int profile) {
    Detail(std::string(PageName(page)) + " page shown (profile " + std::to_string(profile) + ")");
}
void ConsoleDeviceView::ShowProfileName(int profile, const std::string& name) {
    Detail("profile " + std::to_string(profile) + ": " + name);
}
void ConsoleDeviceView::ShowSensor(int sensorCode, const SensorLimits& limits) {
    // Set in both modes, though the line below is silent in the short form; this is what lets
    // ShowBatteryChange print.
    deviceRead_ = true;
    Detail("sensor " + std::to_string(sensorCode) + ": " + std::to_string(limits.lowestDpi) +
           " to " + std::to_string(limits.highestDpi) + " DPI");
}
void ConsoleDeviceView::ShowReportRateLevel(int level) {
    Detail("report-rate level " + std::to_string(level));
}
void ConsoleDeviceView::ShowDpiCount(int count) {
    Detail("DPI stages: " + std::to_string(count));
}
// The index counts from 0 and the printed stage from 1, so index 2 reads "DPI stage 3". The
// initial -1 differs from any valid index, so the first stage reported is printed.
void ConsoleDeviceView::ShowDpiStage(int index) {
    if (!verbose_) {
        if (index != dpiStage_) {
            dpiStage_ = index;
            Note("DPI stage " + std::to_string(index + 1));
        }
        return;
    }
    Note("DPI stage " + std::to_string(index + 1) + " (index " + std::to_string(index) + ")");
}
void ConsoleDeviceView::ShowReceiverVersion(const std::string& label, const std::string& note) {
    // An empty note leaves out the brackets as well.
    Detail("receiver version: " + label + (note.empty() ? "" : " (" + note + ")"));
}
void ConsoleDeviceView::ShowFirmwareVersion(ConnectionMode connectionKind, const std::string& label,
                                            const std::string& note) {
    Detail("firmware (" +
           std::string(connectionKind == ConnectionMode::kReceiver ? "receiver" : "device") +
           "): " + label + (note.empty() ? "" : " (" + note + ")"));
}
void ConsoleDeviceView::CloseUpgradeProgress() {
    Detail("upgrade window closed");
}

}  // namespace pointrix::device
