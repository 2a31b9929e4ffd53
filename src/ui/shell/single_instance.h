// One GUI per user: the first one listens on the per-user socket; a later
// start hands its request ("activate", "quit", "about") to it and ends.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/unique_fd.h"

class QSocketNotifier;

namespace pointrix::gui {

class SingleInstance : public QObject {
  public:
    // Returns the answer line ("ok" when empty).
    using Handler = std::function<std::string(const std::string& command)>;

    explicit SingleInstance(std::string socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Sends one command to a running instance and waits for its answer.
    // false when none runs (nothing listens, or the socket is not ours).
    static bool Send(const std::string& socketPath, const std::string& command,
                     int timeoutMs = 2000, std::string* answer = nullptr);

    // Starts listening; a stale socket left by a crashed instance is taken
    // over. false when another instance answers on it, or listening fails.
    bool Listen(Handler handler);
    bool IsListening() const { return listening_.Valid(); }
    const std::string& SocketPath() const { return path_; }

  private:
    struct Peer {
        UniqueFd fd;
        std::unique_ptr<QSocketNotifier> notifier;
        std::string received;
    };
    bool StartListening();
    void Accept();
    void Read(int fd);
    void Close();

    std::string path_;
    UniqueFd listening_;
    std::unique_ptr<QSocketNotifier> acceptNotifier_;
    std::map<int, Peer> peers_;
    Handler handler_;
};

}  // namespace pointrix::gui
