#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace pointrix::test {

// A server on 127.0.0.1 that answers every connection with exactly the bytes it is given
// (status line, headers and body as one text), then closes; or, told to stay silent, reads
// the request and never answers until the client gives up or the server stops. One
// connection at a time; each wait is bounded.
class RawReplyServer {
  public:
    RawReplyServer();
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    bool Running() const { return listen_ >= 0; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;

    void SetReply(std::string bytes);
    void SetSilent(bool silent);
    int Connections() const { return connections_.load(); }

  private:
    void Loop();
    void Answer(int fd);

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::string reply_;
    bool silent_ = false;
    std::thread thread_;
};

}  // namespace pointrix::test
