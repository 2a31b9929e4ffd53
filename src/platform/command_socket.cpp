#include "platform/command_socket.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace pointrix::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<sockaddr_un> AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;  // no server can listen on a path that does not fit
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    while (true) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
}

}  // namespace

bool IsOwnSocket(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

bool AcceptsConnections(const std::string& path) {
    const auto address = AddressOf(path);
    if (!address || !IsOwnSocket(path)) {
        return false;
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        return false;
    }
    int rc;
    do {
        rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
}

std::string CommandLineOf(std::string_view received) {
    std::string_view line = received.substr(0, std::min(received.find('\n'), kMaxCommandLine));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = line.find_last_not_of(" \t\r");
    return std::string(line.substr(first, last - first + 1));
}

ListeningSocket ListenPrivately(const std::string& path) {
    ListeningSocket result;
    const auto address = AddressOf(path);
    if (!address) {
        return result;
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        return result;
    }
    // The umask keeps the socket file private from its first moment.
    const mode_t old = ::umask(077);
    const int bound =
        ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    const int bindError = errno;
    ::umask(old);
    if (bound != 0) {
        result.outcome =
            bindError == EADDRINUSE ? ListenOutcome::kAddressInUse : ListenOutcome::kFailed;
        return result;
    }
    if (::listen(fd.Get(), 16) != 0) {
        ::unlink(path.c_str());
        return result;
    }
    result.outcome = ListenOutcome::kListening;
    result.fd = std::move(fd);
    return result;
}

std::optional<UniqueFd> AcceptSameUser(int listeningFd) {
    while (true) {
        UniqueFd peer(::accept4(listeningFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.Valid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return std::nullopt;
        }
        if (PeerIsSameUser(peer.Get())) {
            return peer;
        }
    }
}

bool SendCommandLine(const std::string& path, const std::string& command,
                     std::chrono::milliseconds timeout, std::string* answer) {
    if (answer != nullptr) {
        answer->clear();
    }
    const auto address = AddressOf(path);
    if (!address || !IsOwnSocket(path)) {
        return false;
    }
    const auto deadline = Clock::now() + timeout;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        return false;
    }
    while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
           0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EINPROGRESS) {
            if (!WaitFor(fd.Get(), POLLOUT, deadline)) {
                return false;
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                return false;
            }
            break;
        }
        // A full backlog: the listener is busy, not gone; try again until the time is up.
        if (errno != EAGAIN || Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!PeerIsSameUser(fd.Get())) {
        return false;
    }
    const std::string line = command + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(fd.Get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd.Get(), POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    std::string reply;
    char buffer[kMaxCommandLine];
    while (reply.find('\n') == std::string::npos && reply.size() < kMaxCommandLine &&
           WaitFor(fd.Get(), POLLIN, deadline)) {
        const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            break;  // closed (or failed) before a whole line: reached all the same
        }
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    if (answer != nullptr) {
        *answer = CommandLineOf(reply);
    }
    return true;
}

}  // namespace pointrix::platform
