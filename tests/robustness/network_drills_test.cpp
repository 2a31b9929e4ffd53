// A server on 127.0.0.1 that misbehaves before or instead of a proper reply: silent after the
// request, hanging up without a word, not speaking HTTP, headers without end, two different
// lengths, redirects to schemes the client must not follow, a body without end. Every fetch
// fails within its time-outs, no download leaves a file, and the checks end quietly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "raw_reply_server.h"
#include "support/temp_dir.h"
#include "update/http_client.h"
#include "update/update_flows.h"

namespace pointrix::test {
namespace {

using namespace update;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class NetworkDrill : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.Running());
        options.connectTimeoutSeconds = 2;
        options.lowSpeedSeconds = 1;
        options.useSystemProxy = false;
    }

    // Fetch, download and version check against the current behaviour; all must fail.
    void ExpectEverythingFails(const std::string& what) {
        SCOPED_TRACE(what);
        const auto started = Clock::now();
        std::string text = "old";
        EXPECT_EQ(HttpGetText(transfer, server.Url("/version"), text, options), kHttpFailed);
        EXPECT_EQ(text, "");

        const fs::path file = dir / "archive.zip";
        ASSERT_TRUE(WriteFile(file, "old"));
        int last = -1;
        EXPECT_EQ(
            HttpDownloadFile(
                transfer, server.Url("/archive.zip"), file, [&last](int p) { last = p; }, options),
            kHttpFailed);
        EXPECT_NE(last, 100);
        EXPECT_FALSE(fs::exists(PartialDownloadPath(file)));
        // Either never touched or removed; never a file from this server.
        EXPECT_TRUE(!fs::exists(file) || ReadFile(file) == "old");

        const VersionCheck check =
            CheckSoftwareVersion(server.Url("/"), "1.0.0", transfer, options);
        EXPECT_EQ(check.outcome, CheckOutcome::EndedQuietly);
        EXPECT_EQ(check.remoteVersion, "");
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(15));
    }

    RawReplyServer server;
    HttpTransfer transfer;
    HttpOptions options;
    TempDir dir;
};

TEST_F(NetworkDrill, SilentAfterTheRequest) {
    server.SetSilent(true);
    ExpectEverythingFails("silent");
}

TEST_F(NetworkDrill, RepliesThatAreNotHttp) {
    const std::string replies[] = {
        "",                                                // hangs up at once
        "SSH-2.0-server\r\n",                              // another protocol
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n",        // the head never ends
        "HTTP/1.1 200 OK\r\n" + std::string(300000, 'x'),  // nor does this one
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n1.0.1",
        "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n1.0.1",
        "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551621\r\n\r\n1.0.1",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n1.0.1\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n1.0.1\r\n",  // no last chunk
    };
    for (const auto& reply : replies) {
        server.SetReply(reply);
        ExpectEverythingFails(reply.substr(0, 60));
    }
}

TEST_F(NetworkDrill, TheSameLengthTwiceIsStillOneLength) {
    server.SetReply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n1.0.1");
    std::string text;
    EXPECT_EQ(HttpGetText(transfer, server.Url("/version"), text, options), kHttpComplete);
    EXPECT_EQ(text, "1.0.1");
}

TEST_F(NetworkDrill, RedirectsToOtherSchemesAreNotFollowed) {
    // Every target is on the loopback address, should the client ever try one.
    const std::string targets[] = {
        "dict://127.0.0.1:1/version", "gopher://127.0.0.1:1/version",
        "smb://127.0.0.1/share/x",    "scp://127.0.0.1/x",
        "telnet://127.0.0.1:1",       "ldap://127.0.0.1:1/x",
        "tftp://127.0.0.1:1/x",       "file:///dev/zero",
    };
    for (const auto& target : targets) {
        const int before = server.Connections();
        server.SetReply("HTTP/1.1 302 Found\r\nLocation: " + target +
                        "\r\nContent-Length: 0\r\n\r\n");
        ExpectEverythingFails(target);
        EXPECT_EQ(server.Connections(), before + 3) << target;  // only the three requests
    }
}

TEST_F(NetworkDrill, ABodyWithoutEndIsCutAtTheLimit) {
    options.maxDownloadBytes = 64 * 1024;
    // No length given: the body runs until the server closes, far past the limit.
    server.SetReply("HTTP/1.1 200 OK\r\n\r\n" + std::string(400 * 1024, 'z'));
    ExpectEverythingFails("endless body");
    // An announced length above the limit is refused before anything is written.
    server.SetReply("HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\n\r\n" + std::string(1024, 'z'));
    ExpectEverythingFails("announced beyond the limit");
    // Within the limit the same download goes through.
    server.SetReply("HTTP/1.1 200 OK\r\n\r\n" + std::string(32 * 1024, 'z'));
    const fs::path file = dir / "ok.zip";
    EXPECT_EQ(HttpDownloadFile(transfer, server.Url("/ok.zip"), file, {}, options), kHttpComplete);
    EXPECT_EQ(fs::file_size(file), 32u * 1024);
}

}  // namespace
}  // namespace pointrix::test
