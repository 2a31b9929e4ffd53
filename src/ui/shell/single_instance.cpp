/*
 * Listens on a local socket so that one process serves the commands of later starts. Listen takes
 * the path or fails if another instance holds it; Accept keeps each connection as a peer under its
 * descriptor number, and Read collects bytes until a newline, runs the handler and sends one reply
 * line. A connection carries one command and is then closed. Accept and Read are driven by Qt
 * socket notifiers, so the object needs a running event loop.
 */
#include "ui/shell/single_instance.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/command_socket.h"
#include "platform/running_instance.h"

namespace pointrix::gui {

SingleInstance::SingleInstance(std::string socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    Close();
}

void SingleInstance::Close() {
    peers_.clear();
    acceptNotifier_.reset();
    // Only an instance that got the socket removes its path; after a failed Listen the path may
    // belong to the running one.
    if (listening_.Valid()) {
        listening_.Reset();
        ::unlink(path_.c_str());
    }
}

bool SingleInstance::Send(const std::string& socketPath, const std::string& command, int timeoutMs,
                          std::string* answer) {
    return platform::SendCommandLine(socketPath, command, std::chrono::milliseconds(timeoutMs),
                                     answer);
}

bool SingleInstance::StartListening() {
    platform::ListeningSocket socket = platform::ListenPrivately(path_);
    if (socket.outcome == platform::ListenOutcome::kAddressInUse) {
        if (platform::IsInstanceListening(path_) || !platform::IsOwnSocket(path_)) {
            return false;  // another instance, or not a socket of ours: never removed
        }
        // Nobody answers: a crashed instance left it behind.
        ::unlink(path_.c_str());
        // Tried once more only: if another start took the path meanwhile, the check below returns
        // false.
        socket = platform::ListenPrivately(path_);
    }
    if (socket.outcome != platform::ListenOutcome::kListening) {
        return false;
    }
    listening_ = std::move(socket.fd);
    acceptNotifier_ = std::make_unique<QSocketNotifier>(listening_.Get(), QSocketNotifier::Read);
    QObject::connect(acceptNotifier_.get(), &QSocketNotifier::activated, this,
                     [this] { Accept(); });
    return true;
}

bool SingleInstance::Listen(Handler handler) {
    // Stored before listening begins, so the first command finds it.
    handler_ = std::move(handler);
    return StartListening();
}

void SingleInstance::Accept() {
    // One activation can stand for several waiting connections.
    while (auto fd = platform::AcceptSameUser(listening_.Get())) {
        const int key = fd->Get();
        Peer& peer = peers_[key];
        peer.fd = std::move(*fd);
        peer.notifier = std::make_unique<QSocketNotifier>(key, QSocketNotifier::Read);
        QObject::connect(peer.notifier.get(), &QSocketNotifier::activated, this,
                         [this, key] { Read(key); });
    }
}

void SingleInstance::Read(int fd) {
    const auto found = peers_.find(fd);
    if (found == peers_.end()) {
        return;
    }
    Peer& peer = found->second;
    char buffer[platform::kMaxCommandLine];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        peers_.erase(found);  // gone before a whole line
        return;
    }
    peer.received.append(buffer, static_cast<std::size_t>(n));
    const auto end = peer.received.find('\n');
    // A line may come in pieces: "qu" is kept, and "it" with a newline then completes the command.
    if (end == std::string::npos) {
        // Without a newline, exactly kMaxCommandLine bytes are still kept; one more drops the
        // peer.
        if (peer.received.size() > platform::kMaxCommandLine) {
            peers_.erase(found);
        }
        return;
    }
    const std::string command = platform::CommandLineOf(peer.received);
    // Taken out before the handler runs, which may end this object (a "quit").
    UniqueFd connection = std::move(peer.fd);
    peers_.erase(found);
    std::string reply = handler_ ? handler_(command) : std::string();
    // An empty answer, or having no handler, is sent as "ok" and a newline.
    if (reply.empty()) {
        reply = "ok";
    }
    reply += '\n';
    // A few bytes into an empty socket buffer: one send; a peer that went away is no matter.
    [[maybe_unused]] const ssize_t sent =
        ::send(connection.Get(), reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace pointrix::gui
