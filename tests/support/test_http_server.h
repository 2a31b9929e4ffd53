#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/test_keys.h"

struct ssl_ctx_st;

namespace pointrix::test {

// What the server answers on one path, including the ways a bad server misbehaves.
struct TestReply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;            // extra header lines, without CR LF
    std::optional<std::size_t> declaredLength;   // Content-Length sent; default: the body's size
    bool sendLength = true;                      // false: no Content-Length at all
    bool chunked = false;                        // Transfer-Encoding: chunked, 4 KiB chunks
    std::optional<std::size_t> stallAfterBytes;  // send this much of the body, then go silent
    std::optional<std::size_t> resetAfterBytes;  // send this much of the body, then reset
};

struct TestRequest {
    std::string method;
    std::string path;  // as sent
    std::vector<std::pair<std::string, std::string>> headers;

    // The value of the first header of that name (any case); empty when missing.
    std::string Header(const std::string& name) const;
};

// A small threaded HTTP/1.1 server on 127.0.0.1 and a free port. Every connection gets one
// reply and is closed. Each wait is bounded, a stall ends with the server, and the server
// ends by itself after a few minutes even if nobody stops it.
class TestHttpServer {
  public:
    TestHttpServer();
    // Speaks HTTPS with this identity. Of the misbehaviours of TestReply only resetAfterBytes
    // is offered then: it closes after the whole reply without the TLS close notice.
    explicit TestHttpServer(const TlsIdentity& identity);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool Running() const { return listenFd_ >= 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by path.
    std::string Url(const std::string& path) const;

    // Paths are matched with repeated slashes folded into one.
    void Serve(const std::string& path, TestReply reply);
    void Redirect(const std::string& path, const std::string& location, int status = 302);

    std::vector<TestRequest> Requests() const;
    void Stop();

  private:
    void AcceptLoop();
    void Handle(int fd);
    void HandleTls(int fd);
    void Listen();
    TestReply ReplyFor(const TestRequest& request);
    static TestRequest ParseRequest(const std::string& raw);
    static std::string Head(const TestReply& reply);
    std::optional<TestReply> Find(const std::string& path) const;
    bool SleepUnlessStopped(int milliseconds) const;

    ssl_ctx_st* tls_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, TestReply> replies_;
    std::vector<TestRequest> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 where a connection is refused: bound but never listening, so that
// nothing else can take it while the object lives.
class ClosedLocalPort {
  public:
    ClosedLocalPort();
    ~ClosedLocalPort();
    ClosedLocalPort(const ClosedLocalPort&) = delete;
    ClosedLocalPort& operator=(const ClosedLocalPort&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace pointrix::test
