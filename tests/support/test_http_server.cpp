/*
 * Answers HTTP or HTTPS on a loopback port with replies registered by path, and records the
 * requests it parses. One thread accepts connections and gives each its own thread, which reads up
 * to the blank line, looks up the reply, sends it and ends. The mutex guards replies_, requests_
 * and connections_, which the test and the server threads share; stop_ is polled by the accept
 * loop and the plain HTTP waits. Shutdown joins the acceptor first, since it alone adds connection
 * threads. A separate class reserves a port without listening on it.
 */
#include "support/test_http_server.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

namespace pointrix::test {

namespace {

constexpr int kPollMs = 20;
constexpr auto kMaxLifetime = std::chrono::minutes(3);
constexpr int kMaxStallMs = 60'000;
constexpr int kRequestWaitMs = 5'000;
// Checked before a read, so the collected text can pass this by up to one 4096-byte buffer.
constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr std::size_t kChunk = 4096;

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Compares with the last character kept, so a run of any length shrinks to one slash: "//a///b"
// becomes "/a/b". Serve and Find both use it, which keeps stored keys and lookups in the same
// form.
std::string FoldSlashes(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test program.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SendText(int fd, const std::string& text) {
    return SendAll(fd, text.data(), text.size());
}

std::string StatusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

std::string TestRequest::Header(const std::string& name) const {
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : headers) {
        if (Lower(key) == wanted) {
            return value;
        }
    }
    return {};
}

TestHttpServer::TestHttpServer() {
    Listen();
}

TestHttpServer::TestHttpServer(const TlsIdentity& identity) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // The BIO reads straight from the identity's string without copying it, so it must be freed
    // before that string goes.
    BIO* certBio = BIO_new_mem_buf(identity.certificatePem.data(),
                                   static_cast<int>(identity.certificatePem.size()));
    BIO* keyBio = BIO_new_mem_buf(identity.keyPem.data(), static_cast<int>(identity.keyPem.size()));
    X509* cert =
        certBio != nullptr ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* key =
        keyBio != nullptr ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    // SSL_CTX_use_PrivateKey also fails when the key does not belong to the certificate set just
    // before. On failure Listen is not called, so Running() stays false and the server never falls
    // back to plain HTTP.
    const bool ok = ctx != nullptr && cert != nullptr && key != nullptr &&
                    SSL_CTX_use_certificate(ctx, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(ctx, key) == 1;
    // The context holds its own references, so these can go whether or not loading worked.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ok) {
        SSL_CTX_free(ctx);
        return;
    }
    tls_ = ctx;
    Listen();
}

TestHttpServer::~TestHttpServer() {
    Stop();
}

void TestHttpServer::Listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname below reads back which.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    // Started last, because the thread reads listenFd_ and tls_ without a lock.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// Can be called again, as the destructor does after an explicit Stop(): by then there is no thread
// to join, the descriptor is -1 and freeing a null context does nothing.
void TestHttpServer::Stop() {
    stop_.store(true);
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(mutex_);
        // Taken out under the lock but joined outside it: a connection thread may still need the
        // mutex in ReplyFor, and joining while holding it would deadlock.
        connections.swap(connections_);
    }
    for (auto& t : connections) {
        t.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    // Only after the joins, since HandleTls creates its session from this context.
    SSL_CTX_free(tls_);
    tls_ = nullptr;
}

std::string TestHttpServer::Url(const std::string& path) const {
    return std::string(tls_ != nullptr ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::Serve(const std::string& path, TestReply reply) {
    const std::lock_guard lock(mutex_);
    // A second call for the same folded path replaces the earlier reply, also while the server
    // runs.
    replies_[FoldSlashes(path)] = std::move(reply);
}

void TestHttpServer::Redirect(const std::string& path, const std::string& location, int status) {
    TestReply reply;
    reply.status = status;
    reply.headers.push_back("Location: " + location);
    Serve(path, std::move(reply));
}

std::vector<TestRequest> TestHttpServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::optional<TestReply> TestHttpServer::Find(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    // The path is compared as sent, query included, so "/a?x=1" does not find "/a". The result is
    // a copy, which lets the caller send it without holding the lock.
    const auto it = replies_.find(FoldSlashes(path));
    if (it == replies_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Sleeps in whole steps of kPollMs, rounding up: 10 ms becomes one step of 20 ms, 500 ms becomes
// 25 steps. False means the server was stopped.
bool TestHttpServer::SleepUnlessStopped(int milliseconds) const {
    for (int waited = 0; waited < milliseconds; waited += kPollMs) {
        if (stop_.load()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return !stop_.load();
}

void TestHttpServer::AcceptLoop() {
    const auto end = std::chrono::steady_clock::now() + kMaxLifetime;
    while (!stop_.load() && std::chrono::steady_clock::now() < end) {
        pollfd p{listenFd_, POLLIN, 0};
        // The time-out brings the loop back to its stop and lifetime checks when nobody connects.
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const std::lock_guard lock(mutex_);
        // This lambda alone closes the descriptor, so the handlers can return at any point and
        // must not close it. Finished threads stay in the list until Stop() joins them.
        connections_.emplace_back([this, fd] {
            if (tls_ != nullptr) {
                HandleTls(fd);
            } else {
                Handle(fd);
            }
            ::close(fd);
        });
    }
}

// "GET /a HTTP/1.1" gives method "GET" and path "/a"; "Host: x" gives the pair "Host" and "x".
// Lines without a colon are skipped, and whatever follows the blank line is dropped.
TestRequest TestHttpServer::ParseRequest(const std::string& raw) {
    TestRequest request;
    std::istringstream lines(raw.substr(0, raw.find("\r\n\r\n")));
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    first >> request.method >> request.path;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string value = line.substr(colon + 1);
        // For a value of spaces only the search gives npos, and the erase then leaves it empty.
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(line.substr(0, colon), value);
    }
    return request;
}

TestReply TestHttpServer::ReplyFor(const TestRequest& request) {
    {
        const std::lock_guard lock(mutex_);
        // Recorded before the lookup and before anything is sent, so requests answered with 404
        // are listed too, and a client that has its reply can count on finding its request in
        // Requests(). The lock must be released before Find, which takes the same mutex.
        requests_.push_back(request);
    }
    if (auto found = Find(request.path)) {
        return *found;
    }
    TestReply missing;
    missing.status = 404;
    missing.body = "not here";
    return missing;
}

std::string TestHttpServer::Head(const TestReply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) +
                       "\r\nConnection: close\r\n";
    // Chunked wins over any length. Otherwise a declaredLength of 100 with a 10-byte body
    // announces 100, and with sendLength false only the closing connection marks the end.
    if (reply.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else if (reply.sendLength) {
        head +=
            "Content-Length: " + std::to_string(reply.declaredLength.value_or(reply.body.size())) +
            "\r\n";
    }
    for (const auto& h : reply.headers) {
        head += h + "\r\n";
    }
    return head + "\r\n";
}

void TestHttpServer::HandleTls(int fd) {
    // The TLS library writes without MSG_NOSIGNAL: a client that hangs up must not end the
    // test program. The signal is thread-directed, so blocking it here is enough.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // Blocking reads and writes, each bounded by the socket's time-outs.
    const timeval limit{kRequestWaitMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(tls_);
    if (ssl == nullptr) {
        return;
    }
    std::string raw;
    // If the client refuses the certificate, the handshake or the first read fails, and no request
    // is recorded.
    bool ok = SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1;
    while (ok && raw.find("\r\n\r\n") == std::string::npos && raw.size() < kMaxRequestBytes) {
        char buf[4096];
        const int n = SSL_read(ssl, buf, sizeof buf);
        ok = n > 0;
        if (ok) {
            raw.append(buf, static_cast<std::size_t>(n));
        }
    }
    bool closeNotice = true;
    if (ok) {
        const TestReply reply = ReplyFor(ParseRequest(raw));
        const std::string out = Head(reply) + reply.body;
        ok = SSL_write(ssl, out.data(), static_cast<int>(out.size())) > 0;
        closeNotice = !reply.resetAfterBytes;
    }
    // SSL_shutdown must not follow a failed read or write on the session.
    if (ok && closeNotice) {
        SSL_shutdown(ssl);
    }
    // SSL_set_fd leaves ownership of the descriptor with the caller, so this does not close it.
    SSL_free(ssl);
}

void TestHttpServer::Handle(int fd) {
    std::string raw;
    int waited = 0;
    while (raw.find("\r\n\r\n") == std::string::npos) {
        if (stop_.load() || waited > kRequestWaitMs || raw.size() > kMaxRequestBytes) {
            return;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            // Only idle polls count, so the wait is given up after 251 of them, at 5020 ms.
            waited += kPollMs;
            continue;
        }
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            return;
        }
        raw.append(buf, static_cast<std::size_t>(n));
    }

    const TestReply reply = ReplyFor(ParseRequest(raw));
    if (!SendText(fd, Head(reply))) {
        return;
    }
    // The smallest bound wins. A 10000-byte body with stallAfterBytes 5000 goes out as 4096 and
    // 904 bytes; when chunked, their size lines are "1000" and "388" in hex.
    std::size_t limit = reply.body.size();
    if (reply.stallAfterBytes) {
        limit = std::min(limit, *reply.stallAfterBytes);
    }
    if (reply.resetAfterBytes) {
        limit = std::min(limit, *reply.resetAfterBytes);
    }
    for (std::size_t sent = 0; sent < limit;) {
        const std::size_t n = std::min(kChunk, limit - sent);
        bool ok = true;
        if (reply.chunked) {
            std::ostringstream size;
            size << std::hex << n << "\r\n";
            ok = SendText(fd, size.str()) && SendAll(fd, reply.body.data() + sent, n) &&
                 SendText(fd, "\r\n");
        } else {
            ok = SendAll(fd, reply.body.data() + sent, n);
        }
        if (!ok) {
            return;
        }
        sent += n;
    }
    // Checked before the reset, so a reply with both set stalls. The final chunk is left out, and
    // the silence lasts until Stop() or kMaxStallMs.
    if (reply.stallAfterBytes) {
        SleepUnlessStopped(kMaxStallMs);
        return;
    }
    if (reply.resetAfterBytes) {
        if (limit == reply.body.size()) {
            // A reset can discard bytes the client has not read yet; the case
            // "dropped after the whole body" needs them read first.
            for (int i = 0; i < 200 && !stop_.load(); ++i) {
                int unsent = 0;
                // SIOCOUTQ counts bytes the peer has not acknowledged. Acknowledged is not yet
                // read by the program, hence the further half second below.
                if (::ioctl(fd, SIOCOUTQ, &unsent) != 0 || unsent == 0) {
                    break;
                }
                SleepUnlessStopped(10);
            }
            SleepUnlessStopped(500);
        }
        // Lingering for zero seconds makes the caller's close send a reset instead of an orderly
        // end.
        const linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        return;
    }
    if (reply.chunked) {
        // The zero-length chunk ends a chunked body; without it the client would see a truncated
        // reply.
        SendText(fd, "0\r\n\r\n");
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket goes.
    for (int i = 0; i < kRequestWaitMs / kPollMs && !stop_.load(); ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) > 0) {
            char buf[256];
            // Closing with unread input can make TCP send a reset and cost the client the end of
            // the reply, so input is read and dropped until the client closes, for at most 250
            // rounds.
            if (::recv(fd, buf, sizeof buf, 0) <= 0) {
                return;
            }
        }
    }
}

ClosedLocalPort::ClosedLocalPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // sin_port is still 0 here, so the kernel chooses the port. If a step fails, port_ stays 0.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port_ = ntohs(addr.sin_port);
    }
}

ClosedLocalPort::~ClosedLocalPort() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string ClosedLocalPort::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace pointrix::test
