// Where the running GUI listens, per user. Qt-free, so the command-line tool
// can tell whether the GUI runs (it then refuses to change store or mouse).
#pragma once

#include <string>

namespace pointrix::gui {

// "$XDG_RUNTIME_DIR/pointrix-<user>.sock", or "/tmp/pointrix-<uid>.sock"
// when XDG_RUNTIME_DIR is unset or empty.
std::string InstanceSocketPath();

// True when a GUI of this user accepts connections on that socket. A socket
// file owned by another user is never trusted.
bool IsGuiInstanceRunning(const std::string& socketPath = InstanceSocketPath());

}  // namespace pointrix::gui
