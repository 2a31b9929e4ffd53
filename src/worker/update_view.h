// What the update tasks change in the main window besides the messages they
// post. The calls are made on the worker thread; an implementation hands
// each to the window's thread.
#pragma once

#include <string>

namespace pointrix::update {

class UpdateView {
  public:
    virtual ~UpdateView() = default;
    // The settings page's status label (275) and its check button (276).
    virtual void ShowSoftwareStatus(const std::string& label, bool checkEnabled) = 0;
    // The software check got no usable answer: the label says so, the button stays.
    virtual void ShowSoftwareCheckFailed(const std::string& label) = 0;
    // The version page's firmware status label (246) and check button (248).
    virtual void ShowFirmwareStatus(const std::string& label, bool checkEnabled) = 0;
    // The firmware check reached no server: the label says so, the button stays.
    virtual void ShowFirmwareCheckFailed(const std::string& label) = 0;
    // The installer download ended without starting an installer: the
    // download window closes and the numbered text tells why.
    virtual void EndDownload(int textNumber) = 0;
    // The firmware upgrade window, when it exists: "<label>: <percent>%".
    virtual void ShowUpgradeProgress(int percent, const std::string& label) = 0;
};

}  // namespace pointrix::update
