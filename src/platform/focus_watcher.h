#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pointrix {

// The window in front, as far as the desktop tells.
struct FocusedWindow {
    std::uint32_t window = 0;  // 0: no window has the focus
    int pid = 0;               // 0 when the window does not say
    // The executable's file name, or for a Windows program run through a
    // compatibility layer the ".exe" named on its command line.
    std::string program;
    // The two parts of the window's class hint.
    std::string instanceName;
    std::string className;
    bool operator==(const FocusedWindow&) const = default;
};

// Follows which window has the focus, without polling: its descriptor is
// watched by the caller's own event loop, and when it becomes readable
// TakeChanges returns what happened.
class FocusWatcher {
  public:
    virtual ~FocusWatcher() = default;
    // Connects and starts listening. False, with the reason, when focus
    // cannot be followed on this desktop.
    virtual bool Start(std::string* why) = 0;
    // -1 while it does not run.
    virtual int EventFd() const = 0;
    // Never blocks. Each entry is a change of the window in front, oldest
    // first; empty when nothing changed. After a lost connection it stays
    // empty and EventFd is -1.
    virtual std::vector<FocusedWindow> TakeChanges() = 0;
    // The window in front now; nothing when it cannot be asked.
    virtual std::optional<FocusedWindow> Current() = 0;
};

}  // namespace pointrix
