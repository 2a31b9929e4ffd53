/*
 * Derives a socket path from the environment and the user, and leaves the test whether anything
 * listens there to AcceptsConnections.
 */
#include "platform/running_instance.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/command_socket.h"

namespace pointrix::platform {

namespace {

std::string UserName() {
    const uid_t uid = getuid();
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A name containing a slash would change the folder of the path, so the numeric id takes its
    // place, as it does when the lookup fails.
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0' &&
        std::strchr(found->pw_name, '/') == nullptr) {
        return found->pw_name;
    }
    return std::to_string(uid);
}

}  // namespace

std::string RunningInstanceSocketPath() {
    if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] != '\0') {
        std::string folder(runtime);
        // "/run/user/1000/" and "/run/user/1000" thus give the same path; a lone "/" is kept.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return folder + "/pointrix-" + UserName() + ".sock";
    }
    return "/tmp/pointrix-" + std::to_string(getuid()) + ".sock";
}

bool IsInstanceListening(const std::string& socketPath) {
    return AcceptsConnections(socketPath);
}

}  // namespace pointrix::platform
