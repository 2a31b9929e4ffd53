/*
 * Names one socket path per user and tells whether a GUI listens there by connecting to it, so a
 * socket file left behind without a listener counts as not running.
 */
#include "app/instance/instance_path.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pointrix::gui {

namespace {
std::string UserName() {
    const uid_t uid = getuid();
    struct passwd pwd {};
    struct passwd* result = nullptr;
    char buffer[4096];
    // A '/' in the name would add a folder to the path; such a name, like a failed lookup, gives
    // way to the numeric user id.
    if (getpwuid_r(uid, &pwd, buffer, sizeof buffer, &result) == 0 && result != nullptr &&
        result->pw_name != nullptr && result->pw_name[0] != '\0' &&
        std::strchr(result->pw_name, '/') == nullptr) {
        return result->pw_name;
    }
    return std::to_string(uid);
}
}  // namespace

std::string InstanceSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0') {
        std::string dir(runtime);
        while (dir.size() > 1 && dir.back() == '/') {
            dir.pop_back();
        }
        return dir + "/pointrix-" + UserName() + ".sock";
    }
    return "/tmp/pointrix-" + std::to_string(getuid()) + ".sock";
}

bool IsGuiInstanceRunning(const std::string& socketPath) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a socket is refused as well.
    if (lstat(socketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) {
        return false;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // One byte must stay free for the terminating zero copied below.
    if (socketPath.size() >= sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return connected;
}

}  // namespace pointrix::gui
