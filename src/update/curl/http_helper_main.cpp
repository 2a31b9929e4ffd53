// pointrix-http: one HTTP(S) transfer for the Pointrix programs, so that they never map the
// network library themselves. The request comes on standard input, the events of the transfer
// go to standard output (update/http_wire.h); nothing is printed unless the request is bad.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/replace_file.h"
#include "update/curl/curl_transfer.h"
#include "update/http_wire.h"

namespace {

using namespace pointrix;
using namespace pointrix::update;

int Refuse(const std::string& why) {
    std::fprintf(stderr, "pointrix-http: %s\n", why.c_str());
    return 2;
}

bool ReadRequest(std::string& request) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) {
            return true;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.size() > kMaxHttpRequestBytes) {
            return false;
        }
    }
}

// The parent's process id from "--parent <pid>".
bool ParentFromArguments(int argc, char** argv, pid_t& parent) {
    if (argc != 3 || std::string_view(argv[1]) != "--parent") {
        return false;
    }
    const std::string_view text = argv[2];
    const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), parent);
    return ec == std::errc() && at == text.data() + text.size() && parent > 1;
}

bool SendEvent(const std::string& frame) {
    return WriteAll(STDOUT_FILENO, frame);
}

}  // namespace

int main(int argc, char** argv) {
    pid_t parent = 0;
    if (!ParentFromArguments(argc, argv, parent)) {
        return Refuse("started by the Pointrix programs only (--parent <pid>)");
    }
    // Gone with the parent, also when it was killed; a parent that ended before the request
    // was armed shows as another parent process.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
        return 1;
    }
    std::string request;
    if (!ReadRequest(request)) {
        return Refuse("the request cannot be read");
    }
    std::string url;
    HttpOptions options;
    std::string error;
    if (!DecodeHttpRequest(request, url, options, error)) {
        return Refuse(error);
    }

    HttpTransfer transfer;
    transfer.Start();
    HttpExchange exchange{transfer, url, options, {}, {}, {}};
    exchange.onHandle = [] { static_cast<void>(SendEvent(HttpHandleFrame())); };
    exchange.onOpened = [](std::int64_t known) { return SendEvent(HttpOpenedFrame(known)); };
    exchange.sink = [](const char* data, std::size_t size, std::uint64_t) {
        while (size > 0) {
            const std::size_t n = std::min(size, kMaxHttpBodyFrame);
            if (!SendEvent(HttpBodyFrame(std::string_view(data, n)))) {
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    };
    const int result = PerformHttpExchange(exchange);
    return SendEvent(HttpEndFrame(result)) ? 0 : 1;
}
