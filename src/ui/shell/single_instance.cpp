#include "ui/shell/single_instance.h"

#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/running_instance.h"

namespace pointrix::gui {

namespace {
constexpr qint64 kMaxCommand = 64;

bool PeerIsSameUser(const QLocalSocket& socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == getuid();
}
}  // namespace

SingleInstance::SingleInstance(std::string socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {
    // No socket options: with them the toolkit binds elsewhere and renames
    // the socket into place, which would replace a file (or a live socket)
    // instead of failing on it. The umask around listen() keeps it private.
    QObject::connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

SingleInstance::~SingleInstance() {
    if (server_.isListening()) {
        server_.close();  // removes the socket file
    }
}

bool SingleInstance::Send(const std::string& socketPath, const std::string& command, int timeoutMs,
                          std::string* answer) {
    struct stat st {};
    // Only a socket of our own user is spoken to.
    if (lstat(socketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(QByteArray::fromStdString(command + "\n"));
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // The answer tells that the command was taken; a peer that dies first still counts as running.
    while (!socket.canReadLine() && socket.waitForReadyRead(timeoutMs)) {
    }
    if (answer != nullptr) {
        *answer = socket.readLine(kMaxCommand).trimmed().toStdString();
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::ListenPrivately() {
    const mode_t old = umask(077);
    const bool ok = server_.listen(QString::fromStdString(path_));
    umask(old);
    return ok;
}

bool SingleInstance::Listen(Handler handler) {
    handler_ = std::move(handler);
    const QString path = QString::fromStdString(path_);
    if (ListenPrivately()) {
        return true;
    }
    if (server_.serverError() != QAbstractSocket::AddressInUseError) {
        return false;
    }
    if (platform::IsInstanceListening(path_)) {
        return false;
    }
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && (!S_ISSOCK(st.st_mode) || st.st_uid != getuid())) {
        return false;  // not a socket of ours: never removed
    }
    // Nobody answers: a crashed instance left it behind.
    QLocalServer::removeServer(path);
    return ListenPrivately();
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxCommand) {
                    socket->abort();
                }
                return;
            }
            const std::string command = socket->readLine(kMaxCommand).trimmed().toStdString();
            std::string reply = handler_ ? handler_(command) : std::string();
            if (reply.empty()) {
                reply = "ok";
            }
            socket->write(QByteArray::fromStdString(reply + "\n"));
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

}  // namespace pointrix::gui
