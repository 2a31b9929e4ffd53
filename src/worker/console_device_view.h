#pragma once

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "device_view.h"

namespace pointrix::device {

// Prints one line "HH:MM:SS.mmm <what happened>" (local time) for what a
// user would see change: link, battery, DPI stage (and the caller's notes).
// Verbose, it prints every call, placeholders and internal steps included.
class ConsoleDeviceView final : public DeviceView {
  public:
    explicit ConsoleDeviceView(std::FILE* out, bool verbose = true)
        : out_(out), verbose_(verbose) {}

    // A line of the caller's own (hot-plug events, script steps).
    void Note(const std::string& text);

    POINTRIX_DEVICE_VIEW_CALLS(POINTRIX_DEVICE_VIEW_OVERRIDE)

  private:
    // Only with verbose on.
    void Detail(const std::string& text);
    void ShowBatteryChange(int level, int charging);

    std::mutex mutex_;
    std::FILE* out_;
    bool verbose_;
    // What the short form last showed, so it shows changes only.
    std::map<int, int> online_;  // by model
    std::string battery_;
    int dpiStage_ = -1;
    // Battery values before the device information of a link is read are
    // the worker's placeholders.
    bool deviceRead_ = false;
};

// "HH:MM:SS.mmm" of now, local time.
std::string TimeStamp();

}  // namespace pointrix::device
