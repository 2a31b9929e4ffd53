#pragma once

#include <string>

namespace pointrix::platform {

// The per-user local socket a running GUI listens on:
// "$XDG_RUNTIME_DIR/pointrix-<user>.sock", or "/tmp/pointrix-<uid>.sock"
// when XDG_RUNTIME_DIR is not set.
std::string RunningInstanceSocketPath();

// True when a socket of this user at the path accepts connections, i.e. the
// GUI runs. A file that is no socket or belongs to another user does not
// count. The connection is closed again at once without sending anything.
bool IsInstanceListening(const std::string& socketPath);

inline bool IsGuiRunning() {
    return IsInstanceListening(RunningInstanceSocketPath());
}

}  // namespace pointrix::platform
