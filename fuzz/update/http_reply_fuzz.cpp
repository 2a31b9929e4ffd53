// Any bytes as the whole answer of a server on 127.0.0.1 (status line, headers and body):
// a text fetch, a download and a version check either complete or fail cleanly, a failed
// download leaves no file, progress only rises, and no server text reaches a name unchecked.
// Redirects are never followed here, so nothing but the loopback server is ever contacted.
// The reply is first taken by the curl side in this process (the helper program's code), then
// through the helper as the product runs it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "robustness/raw_reply_server.h"
#include "update/curl/curl_transfer.h"
#include "update/http_client.h"
#include "update/http_exchange.h"
#include "update/update_flows.h"
#include "update/version_compare.h"

using namespace pointrix;
using fuzz::Check;

namespace {

update::HttpOptions Options() {
    update::HttpOptions options;
    options.connectTimeoutSeconds = 2;
    options.lowSpeedSeconds = 2;
    options.maxRedirects = 0;
    options.maxTextBytes = 4096;
    options.useSystemProxy = false;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::RawReplyServer server;
    Check(server.Running(), "no loopback server");
    server.SetReply(std::string(fuzz::AsText(data, size)));
    const update::HttpOptions options = Options();

    update::HttpTransfer transfer;
    {
        transfer.Start();
        const std::string url = server.Url("/direct");
        update::HttpExchange exchange{transfer, url, options, {}, {}, {}};
        int opened = 0;
        std::int64_t announced = -1;
        std::uint64_t counted = 0;
        bool inOrder = true;
        exchange.onOpened = [&](std::int64_t known) {
            ++opened;
            announced = known;
            return true;
        };
        exchange.sink = [&](const char*, std::size_t n, std::uint64_t received) {
            inOrder = inOrder && opened == 1 && received == counted + n;
            counted += n;
            return counted <= options.maxTextBytes;
        };
        const int rc = update::PerformHttpExchange(exchange);
        Check(rc == update::kHttpComplete || rc == update::kHttpFailed, "an odd direct result");
        Check(inOrder, "body bytes before the reply opened, or miscounted");
        Check(opened <= 1, "the reply opened twice");
        Check(rc != update::kHttpComplete || announced < 0 ||
                  static_cast<std::uint64_t>(announced) == counted,
              "a complete reply of another length than announced");
    }

    std::string text = "left over";
    const int got = update::HttpGetText(transfer, server.Url("/text"), text, options);
    Check(got == update::kHttpComplete || got == update::kHttpFailed, "an odd text result");
    Check(got == update::kHttpComplete || text.empty(), "a failed fetch left text");
    Check(text.size() <= options.maxTextBytes, "a text over the limit");

    const std::filesystem::path file = fuzz::WorkDir() / "download.bin";
    std::vector<int> progress;
    const int loaded = update::HttpDownloadFile(
        transfer, server.Url("/file"), file, [&progress](int p) { progress.push_back(p); },
        options);
    std::error_code ec;
    Check(!std::filesystem::exists(update::PartialDownloadPath(file), ec),
          "a partial download stayed");
    Check(loaded == update::kHttpComplete || loaded == update::kHttpFailed,
          "an odd download result");
    Check((loaded == update::kHttpComplete) == std::filesystem::exists(file, ec),
          "the file does not match the result");
    for (std::size_t i = 0; i < progress.size(); ++i) {
        Check(progress[i] >= 0 && progress[i] <= 100, "progress beyond 0..100");
        Check(i == 0 || progress[i] > progress[i - 1], "progress went back or repeated");
    }
    Check(loaded != update::kHttpComplete || (!progress.empty() && progress.back() == 100),
          "a complete download did not end at 100");
    std::filesystem::remove(file, ec);

    const update::VersionCheck check =
        update::CheckSoftwareVersion(server.Url("/"), "1.0.0", transfer, options);
    if (check.remoteVersion.empty()) {
        Check(check.outcome == update::CheckOutcome::EndedQuietly, "a verdict without a version");
    } else {
        Check(update::IsSafeVersionText(check.remoteVersion) &&
                  check.remoteVersion.size() <= update::kMaxSoftwareVersionLength,
              "an unchecked server version");
        Check(check.outcome != update::CheckOutcome::EndedQuietly, "a version without a verdict");
    }
    return 0;
}
