/*
 * Serves one canned reply per connection from a background thread, on a loopback port the kernel
 * picks. The thread polls for a client, reads its request head, then either sends the stored bytes
 * or holds the connection without answering. The reply and the silent flag are shared with the
 * caller's thread under a mutex and copied once per connection after the head is read, so a change
 * made before that point still applies to it.
 */
#include "raw_reply_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace pointrix::test {

namespace {

// The loops look at stop_ between polls, so this bounds how long an idle wait delays the
// destructor.
constexpr int kPollMs = 50;
// However a test goes, no connection is held longer than this.
constexpr auto kLongestSilence = std::chrono::seconds(30);

}  // namespace

RawReplyServer::RawReplyServer() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still 0 at bind, which asks for a free port; getsockname then writes the chosen
    // one back into address.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    // Set before the thread starts, because Loop reads listen_ without a lock.
    listen_ = fd;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Loop(); });
}

RawReplyServer::~RawReplyServer() {
    stop_ = true;
    // Join before closing, so that Loop cannot poll a descriptor that is already closed.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listen_ >= 0) {
        ::close(listen_);
    }
}

std::string RawReplyServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawReplyServer::SetReply(std::string bytes) {
    std::lock_guard hold(mutex_);
    reply_ = std::move(bytes);
}

void RawReplyServer::SetSilent(bool silent) {
    std::lock_guard hold(mutex_);
    silent_ = silent;
}

void RawReplyServer::Loop() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            // Counted before answering, so a client that has its reply is already in the count.
            ++connections_;
            Answer(fd);
            ::close(fd);
        }
    }
}

void RawReplyServer::Answer(int fd) {
    // The request head, bounded in size and time.
    std::string head;
    char buffer[1024];
    const auto started = std::chrono::steady_clock::now();
    // The whole head is searched each time, since the blank line may arrive split over two reads.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 && !stop_ &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(2)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    std::string reply;
    bool silent = false;
    {
        std::lock_guard hold(mutex_);
        reply = reply_;
        silent = silent_;
    }
    if (silent) {
        // Hold the connection without a word until the client hangs up.
        while (!stop_ && std::chrono::steady_clock::now() - started < kLongestSilence) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                return;
            }
        }
        return;
    }
    std::size_t sent = 0;
    while (sent < reply.size()) {
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
}

}  // namespace pointrix::test
