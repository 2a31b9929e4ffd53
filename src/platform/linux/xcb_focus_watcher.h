#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/focus_watcher.h"

namespace pointrix {

// The window in front on an X11 display (also X programs under XWayland):
// the window manager's _NET_ACTIVE_WINDOW on the root window, watched
// through its property changes.
class XcbFocusWatcher : public FocusWatcher {
  public:
    // Empty: the DISPLAY of the environment.
    explicit XcbFocusWatcher(std::string display = {});
    ~XcbFocusWatcher() override;
    XcbFocusWatcher(const XcbFocusWatcher&) = delete;
    XcbFocusWatcher& operator=(const XcbFocusWatcher&) = delete;

    bool Start(std::string* why) override;
    int EventFd() const override;
    std::vector<FocusedWindow> TakeChanges() override;
    std::optional<FocusedWindow> Current() override;

  private:
    struct Connection;
    std::optional<std::uint32_t> ActiveWindow();
    FocusedWindow Describe(std::uint32_t window);
    // The window names another machine as its client's (WM_CLIENT_MACHINE).
    bool FromOtherMachine(std::uint32_t window);

    std::string display_;
    std::unique_ptr<Connection> x_;
    std::uint32_t last_ = 0;
};

}  // namespace pointrix
