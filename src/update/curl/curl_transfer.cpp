#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "update/curl/curl_transfer.h"

namespace pointrix::update {
namespace {

constexpr char kUserAgent[] = "ZID2.0/OD 5.5.0000";

bool CurlReady() {
    // Once per process, before the first handle; thread-safe through the static.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct CurlEasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// What one transfer learned from the server and what its sink did.
struct Session {
    explicit Session(HttpExchange& e) : exchange(e), transfer(e.transfer) {}

    HttpExchange& exchange;
    HttpTransfer& transfer;
    CURL* curl = nullptr;
    // From the headers of the latest response (a redirect starts a new one).
    std::int64_t declaredLength = -1;  // -1: none given
    bool chunked = false;
    bool badLength = false;

    bool opened = false;
    std::uint64_t received = 0;
    bool stopped = false;
    bool failed = false;  // reply refused or sink failure

    std::int64_t KnownLength() const { return chunked ? -1 : declaredLength; }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Session*>(user);
    const size_t total = size * count;
    const std::string_view line = Trim(std::string_view(data, total));
    if (StartsWithNoCase(line, "HTTP/")) {
        s->declaredLength = -1;
        s->chunked = false;
        s->badLength = false;
    } else if (StartsWithNoCase(line, "content-length:")) {
        const std::string_view value = Trim(line.substr(15));
        std::int64_t length = 0;
        bool ok = !value.empty() && value.size() <= 18;
        for (const char c : value) {
            // Stop before a length too long to hold can overflow.
            if (!ok || c < '0' || c > '9') {
                ok = false;
                break;
            }
            length = length * 10 + (c - '0');
        }
        if (ok && (s->declaredLength < 0 || s->declaredLength == length)) {
            s->declaredLength = length;
        } else {
            s->badLength = true;
        }
    } else if (StartsWithNoCase(line, "transfer-encoding:")) {
        std::string value(Trim(line.substr(18)));
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (value.find("chunked") != std::string::npos) {
            s->chunked = true;
        }
    }
    return total;
}

bool ReplyAccepted(Session& s) {
    long status = 0;
    if (curl_easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
        return false;
    }
    // An error page is not the file we asked for.
    return status >= 200 && status <= 299 && !(s.badLength && !s.chunked);
}

bool OpenBody(Session& s) {
    if (s.opened) {
        return true;
    }
    s.opened = true;
    if (!ReplyAccepted(s) || (s.exchange.onOpened && !s.exchange.onOpened(s.KnownLength()))) {
        s.failed = true;
        return false;
    }
    return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Session*>(user);
    const size_t total = size * count;
    if (!s->transfer.Running()) {
        s->stopped = true;
        return 0;
    }
    if (!OpenBody(*s)) {
        return 0;
    }
    s->received += total;
    const std::int64_t known = s->KnownLength();
    if (known >= 0 && s->received > static_cast<std::uint64_t>(known)) {
        s->failed = true;  // more than the server announced
        return 0;
    }
    if (s->exchange.sink && !s->exchange.sink(data, total, s->received)) {
        s->failed = true;
        return 0;
    }
    return total;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* s = static_cast<Session*>(user);
    if (!s->transfer.Running()) {
        s->stopped = true;
        return 1;
    }
    return 0;
}

template <typename T>
bool Set(CURL* curl, CURLoption option, T value) {
    return curl_easy_setopt(curl, option, value) == CURLE_OK;
}

bool Configure(CURL* curl, const std::string& url, curl_slist* headers, Session& session,
               const HttpOptions& options) {
    bool ok = Set(curl, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    ok = ok && Set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    ok = ok && Set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    ok = ok && Set(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    ok = ok &&
         Set(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    ok = ok && Set(curl, CURLOPT_USERAGENT, kUserAgent);
    ok = ok && Set(curl, CURLOPT_HTTPHEADER, headers);
    ok = ok && Set(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The body is read until the server closes, then compared with the length it announced:
    // left to itself the client would silently drop what a lying server sends beyond it.
    ok = ok && Set(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    ok = ok && Set(curl, CURLOPT_FORBID_REUSE, 1L);
    ok = ok && Set(curl, CURLOPT_FRESH_CONNECT, 1L);
    ok = ok && Set(curl, CURLOPT_FOLLOWLOCATION, 1L);
    ok = ok && Set(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
    ok = ok && Set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    ok = ok && Set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        ok = ok && Set(curl, CURLOPT_CAINFO, options.caFile.c_str());
    }
    ok = ok && Set(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    ok = ok && Set(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
    ok = ok && Set(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    ok = ok && Set(curl, CURLOPT_NOSIGNAL, 1L);
    if (!options.useSystemProxy) {
        ok = ok && Set(curl, CURLOPT_PROXY, "");
        ok = ok && Set(curl, CURLOPT_NOPROXY, "*");
    }
    ok = ok && Set(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    ok = ok && Set(curl, CURLOPT_HEADERDATA, static_cast<void*>(&session));
    ok = ok && Set(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    ok = ok && Set(curl, CURLOPT_WRITEDATA, static_cast<void*>(&session));
    ok = ok && Set(curl, CURLOPT_NOPROGRESS, 0L);
    ok = ok && Set(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    ok = ok && Set(curl, CURLOPT_XFERINFODATA, static_cast<void*>(&session));
    return ok;
}

CurlList RequestHeaders() {
    CurlList list;
    for (const char* header :
         {"Accept: */*", "Cache-Control: no-cache", "Pragma: no-cache", "Connection: close"}) {
        curl_slist* next = curl_slist_append(list.get(), header);
        if (next == nullptr) {
            return {};
        }
        static_cast<void>(list.release());
        list.reset(next);
    }
    return list;
}

// A failure before any connection was made: the name did not resolve or nobody answered.
bool NeverConnected(CURL* curl, CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return true;
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            return curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK &&
                   connected == 0;
        }
        default:
            return false;
    }
}

// Runs the request; the handle is made by the caller so that "no handle" stays its own code.
int Perform(CURL* curl, const std::string& url, Session& session, const HttpOptions& options) {
    session.curl = curl;
    const CurlList headers = RequestHeaders();
    if (!headers || !Configure(curl, url, headers.get(), session, options)) {
        return kHttpFailed;
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (session.stopped || (rc == CURLE_ABORTED_BY_CALLBACK && !session.transfer.Running())) {
        return kHttpStopped;
    }
    if (NeverConnected(curl, rc)) {
        return kHttpUnreachable;
    }
    // A peer that drops the connection (or, over TLS, closes without its close notice) right
    // after the whole announced body has still delivered all of it.
    const std::int64_t known = session.KnownLength();
    const bool cutAfterWholeBody = rc == CURLE_RECV_ERROR && session.opened && known >= 0 &&
                                   session.received == static_cast<std::uint64_t>(known);
    if ((rc != CURLE_OK && !cutAfterWholeBody) || session.failed) {
        return kHttpFailed;
    }
    if (!session.transfer.Running()) {
        return kHttpStopped;
    }
    if (!OpenBody(session)) {  // an empty body never reached the write callback
        return kHttpFailed;
    }
    if (known >= 0 && session.received != static_cast<std::uint64_t>(known)) {
        return kHttpFailed;  // the connection ended before the announced length
    }
    return kHttpComplete;
}

}  // namespace

int PerformHttpExchange(HttpExchange& exchange) {
    if (!CurlReady()) {
        return kHttpNoHandle;
    }
    const CurlEasy curl(curl_easy_init());
    if (!curl) {
        return kHttpNoHandle;
    }
    if (exchange.onHandle) {
        exchange.onHandle();
    }
    Session session(exchange);
    return Perform(curl.get(), exchange.url, session, exchange.options);
}

}  // namespace pointrix::update
