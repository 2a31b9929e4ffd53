// The notification-area icon: its mouse actions reach the main window as
// WM_TRAY_NOTIFY messages.
#pragma once

#include <memory>
#include <string>

#include "worker/dispatcher.h"

class QSystemTrayIcon;

namespace pointrix::gui {

class TrayIcon {
  public:
    // tip is cut to 255 UTF-16 units.
    TrayIcon(std::shared_ptr<DUI::Dispatcher> target, const std::string& iconFile,
             const std::string& tip);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    static bool SystemTrayAvailable();
    // Adds it to the notification area; false when the desktop has none.
    bool Show();
    void Remove();
    bool IsShown() const;
    std::string Tip() const;

  private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::shared_ptr<DUI::Dispatcher> target_;
};

// The tray tip of a caption.
std::string TrayTip(const std::string& caption);

}  // namespace pointrix::gui
