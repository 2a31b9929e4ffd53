/*
 * Checks text requests and file downloads against a local test server that can cut, stall, reset
 * or misdeclare its replies. A test registers replies under paths, runs HttpGetText or
 * HttpDownloadFile with an HttpTransfer and short time limits, then compares the result code with
 * the text or file left behind. The HttpTransfer links a running call with its surroundings: Stop
 * ends the call from a callback or another thread, and Report passes progress on. Success needs
 * the whole body, while a failed or stopped text request must leave an empty string.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "update/http_client.h"

namespace pointrix::update {
namespace {

using test::ClosedLocalPort;
using test::TestHttpServer;
using test::TestReply;

// Short limits keep the failure cases quick: a stalled reply is given up after about one second.
// The system proxy is off so that requests go straight to the local server whatever the machine's
// settings are.
HttpOptions FastOptions() {
    HttpOptions options;
    options.connectTimeoutSeconds = 2;
    options.lowSpeedSeconds = 1;
    options.useSystemProxy = false;
    return options;
}

std::string Pattern(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 251 term breaks the 256-byte cycle that i * 7 alone would have: byte 0 is 0, but
        // byte 256 is (1792 + 1) & 0xFF = 1. A lost or repeated block of 256 bytes therefore shows
        // up in a comparison. Byte 0 being NUL also shows that bodies are not treated as C
        // strings.
        body[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return body;
}

TestReply Body(std::string body) {
    TestReply reply;
    reply.body = std::move(body);
    return reply;
}

class HttpTest : public testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(server_.Running()); }

    TestHttpServer server_;
    HttpTransfer transfer_;
    // Each test gets a fresh fixture, so changing a limit here affects that test alone.
    HttpOptions options_ = FastOptions();
};

TEST_F(HttpTest, GetTextSendsTheRequestForm) {
    server_.Serve("/upd/version", Body("1.0.10"));
    std::string text;
    EXPECT_EQ(HttpGetText(transfer_, server_.Url("/upd/version"), text, options_), kHttpComplete);
    EXPECT_EQ(text, "1.0.10");

    const auto requests = server_.Requests();
    // Exactly one request may arrive: a retry or a probe sent beforehand would fail here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/upd/version");
    EXPECT_EQ(requests[0].Header("User-Agent"), "ZID2.0/OD 5.5.0000");
    EXPECT_EQ(requests[0].Header("Accept"), "*/*");
    EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
    EXPECT_EQ(requests[0].Header("Pragma"), "no-cache");
}

TEST_F(HttpTest, GetTextAcceptsChunkedAndEmptyReplies) {
    TestReply chunked = Body(Pattern(9000));
    chunked.chunked = true;
    server_.Serve("/chunked", chunked);
    server_.Serve("/empty", Body(""));
    server_.Serve("/next", Body("after redirect"));
    server_.Redirect("/moved", server_.Url("/next"));

    std::string text;
    EXPECT_EQ(HttpGetText(transfer_, server_.Url("/chunked"), text, options_), kHttpComplete);
    EXPECT_EQ(text, chunked.body);
    // text still holds the 9000 bytes of the previous reply, so this also shows that an empty
    // reply replaces old content and counts as complete.
    EXPECT_EQ(HttpGetText(transfer_, server_.Url("/empty"), text, options_), kHttpComplete);
    EXPECT_EQ(text, "");
    EXPECT_EQ(HttpGetText(transfer_, server_.Url("/moved"), text, options_), kHttpComplete);
    EXPECT_EQ(text, "after redirect");
}

// Every way a server or an address can go wrong ends in -1 with no text.
TEST_F(HttpTest, GetTextFailures) {
    // Announces 50 bytes but sends 5, so the end of the connection must not pass for the end of
    // the body; the next reply does the reverse, with 60 bytes sent and 10 announced.
    TestReply shorter = Body("12345");
    shorter.declaredLength = 50;
    TestReply longer = Body(std::string(60, 'x'));
    longer.declaredLength = 10;
    TestReply reset = Body(Pattern(30000));
    reset.resetAfterBytes = 1000;
    // Half of the six bytes arrive and then nothing; the one-second low-speed limit from
    // FastOptions ends the wait.
    TestReply stall = Body("1.0.10");
    stall.stallAfterBytes = 3;
    TestReply badLength = Body("1.0");
    // Turning off the server's own length header leaves the malformed one as the only length the
    // client sees.
    badLength.sendLength = false;
    badLength.headers.push_back("Content-Length: 3x");
    server_.Serve("/short", shorter);
    server_.Serve("/long", longer);
    server_.Serve("/reset", reset);
    server_.Serve("/stall", stall);
    server_.Serve("/badlength", badLength);
    // One byte over the limit is already too much, and the text is refused rather than cut to
    // size.
    server_.Serve("/big", Body(std::string(options_.maxTextBytes + 1, 'v')));
    // A redirect must not lead out of HTTP: otherwise a server could make the client read a local
    // file or speak another protocol. The same schemes are also tried as direct addresses below.
    server_.Redirect("/to-file", "file:///etc/passwd");
    server_.Redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/x");
    server_.Redirect("/loop", server_.Url("/loop"));

    const std::string cases[] = {
        server_.Url("/missing"),  // 404 page
        server_.Url("/short"),
        server_.Url("/long"),
        server_.Url("/reset"),
        server_.Url("/stall"),
        server_.Url("/badlength"),
        server_.Url("/big"),
        server_.Url("/to-file"),
        server_.Url("/to-ftp"),
        server_.Url("/loop"),
        "file:///etc/hostname",
        "ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/version",
        "not a url",
    };
    for (const auto& url : cases) {
        // Starts non-empty so that the check for an empty string proves the call cleared it.
        std::string text = "old";
        EXPECT_EQ(HttpGetText(transfer_, url, text, options_), kHttpFailed) << url;
        EXPECT_EQ(text, "") << url;
    }
}

TEST_F(HttpTest, AnAddressWhereNothingAnswersIsUnreachable) {
    const ClosedLocalPort closed;
    ASSERT_NE(closed.Port(), 0);
    std::string text = "old";
    // A refused connection has its own code, apart from kHttpFailed, so a caller can tell an
    // absent server from a bad reply.
    EXPECT_EQ(HttpGetText(transfer_, closed.Url("/version"), text, options_), kHttpUnreachable);
    EXPECT_EQ(text, "");
    const test::TempDir dir;
    const std::filesystem::path file = dir / "body.bin";
    EXPECT_EQ(HttpDownloadFile(transfer_, closed.Url("/a.zip"), file, {}, options_),
              kHttpUnreachable);
    // With no reply there is no body to store, so the target file must not even be created.
    EXPECT_FALSE(std::filesystem::exists(file));
    // Through a proxy nobody answers at, whatever the address behind it.
    HttpOptions proxied = options_;
    proxied.useSystemProxy = true;
    EXPECT_EQ(HttpGetText(transfer_, "https://pointrix.example/update/version", text, proxied),
              kHttpUnreachable);
}

TEST_F(HttpTest, ADroppedConnectionAfterTheWholeBodyStillCounts) {
    TestReply reply = Body(Pattern(30000));
    // The connection is reset once all 30000 bytes are out. The announced length has been met, so
    // this is a success, unlike the reset after 1000 bytes in GetTextFailures.
    reply.resetAfterBytes = reply.body.size();
    server_.Serve("/whole", reply);
    std::string text;
    EXPECT_EQ(HttpGetText(transfer_, server_.Url("/whole"), text, options_), kHttpComplete);
    EXPECT_EQ(text, reply.body);
}

TEST_F(HttpTest, ClearingTheRunningFlagStopsAStalledTransfer) {
    TestReply stall = Body(Pattern(50000));
    stall.stallAfterBytes = 100;
    server_.Serve("/stall", stall);
    options_.lowSpeedSeconds = 60;  // only the flag can end it
    std::thread stopper([this] {
        // Gives the transfer time to connect and reach the stall, so that the stop hits a call
        // that is already waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        transfer_.Stop();
    });
    std::string text;
    EXPECT_EQ(HttpGetText(transfer_, server_.Url("/stall"), text, options_), kHttpStopped);
    // The thread must be joined before the test returns: destroying a joinable std::thread ends
    // the process, and the thread uses the fixture's transfer_.
    stopper.join();
    // The 100 bytes sent before the stall must not be handed over as if they were a result.
    EXPECT_EQ(text, "");
}

// One download size, whether the reply is sent without a length, and the exact sequence of
// percentages expected.
struct ProgressCase {
    std::size_t size;
    bool chunked;
    std::vector<int> expected;
};

TEST_F(HttpTest, DownloadProgressSteps) {
    // After the fixed values 0, 2, 8 and 10, the remaining 90 points are shared among the whole
    // 10240-byte chunks of the announced length. For 25000 bytes that is two chunks of 45 points,
    // giving 55 and 100; for 102400 bytes it is ten chunks of 9. Below 10240 bytes there is no
    // whole chunk, so 10 is followed directly by 100.
    const ProgressCase cases[] = {
        {0, false, {0, 2, 8, 10, 100}},
        {100, false, {0, 2, 8, 10, 100}},
        {10239, false, {0, 2, 8, 10, 100}},
        {10240, false, {0, 2, 8, 10, 100}},
        {25000, false, {0, 2, 8, 10, 55, 100}},  // the short third chunk stays at 100
        {102400, false, {0, 2, 8, 10, 19, 28, 37, 46, 55, 64, 73, 82, 91, 100}},
        {25000, true, {0, 2, 8, 10, 100}},  // no length, no steps
    };
    const test::TempDir dir;
    for (const auto& c : cases) {
        TestReply reply = Body(Pattern(c.size));
        reply.chunked = c.chunked;
        server_.Serve("/file", reply);
        // The name is the same for all sizes, so each round also overwrites the previous result,
        // at the end a longer one.
        const auto file = dir / "download.bin";
        std::vector<int> seen;
        // A new transfer has no last reported value, so the opening 0 of each round is not dropped
        // as a repeat.
        HttpTransfer transfer;
        EXPECT_EQ(HttpDownloadFile(
                      transfer, server_.Url("/file"), file,
                      [&seen](int percent) { seen.push_back(percent); }, options_),
                  kHttpComplete);
        EXPECT_EQ(seen, c.expected) << c.size;
        EXPECT_EQ(test::ReadFile(file), reply.body) << c.size;
        EXPECT_FALSE(std::filesystem::exists(PartialDownloadPath(file)));
    }
}

TEST_F(HttpTest, DownloadReplacesAnExistingFile) {
    const test::TempDir dir;
    const auto file = dir / "a.zip";
    // The old content is longer than the new, so writing over it without truncating would leave a
    // visible tail.
    ASSERT_TRUE(test::WriteFile(file, "old content that is longer"));
    server_.Serve("/a.zip", Body("new"));
    EXPECT_EQ(HttpDownloadFile(transfer_, server_.Url("/a.zip"), file, {}, options_),
              kHttpComplete);
    EXPECT_EQ(test::ReadFile(file), "new");
}

// A failed download never leaves anything under the final name or the partial name.
TEST_F(HttpTest, FailedDownloadsLeaveNoFile) {
    // Each of these four replies starts a body and then breaks its promise: too few bytes, too
    // many, a reset halfway, or a stall that the low-speed limit ends.
    TestReply shorter = Body(Pattern(30000));
    shorter.declaredLength = 40000;
    TestReply longer = Body(Pattern(30000));
    longer.declaredLength = 20000;
    TestReply reset = Body(Pattern(30000));
    reset.resetAfterBytes = 15000;
    TestReply stall = Body(Pattern(30000));
    stall.stallAfterBytes = 12000;
    server_.Serve("/short", shorter);
    server_.Serve("/long", longer);
    server_.Serve("/reset", reset);
    server_.Serve("/stall", stall);
    server_.Redirect("/to-file", "file:///etc/hostname");

    const test::TempDir dir;
    for (const char* path : {"/short", "/long", "/reset", "/stall", "/to-file"}) {
        const auto file = dir / "a.zip";
        // Written again in every round, because the rounds before may have removed it.
        ASSERT_TRUE(test::WriteFile(file, "old"));
        EXPECT_EQ(HttpDownloadFile(transfer_, server_.Url(path), file, {}, options_), kHttpFailed)
            << path;
        EXPECT_FALSE(std::filesystem::exists(PartialDownloadPath(file))) << path;
        if (std::string(path) == "/to-file") {
            EXPECT_EQ(test::ReadFile(file), "old");  // never opened: the old file stays
        } else {
            // Here a body had begun, so the old file is already given up and a failure does not
            // bring it back. Callers must not count on the previous file surviving a failed
            // download.
            EXPECT_FALSE(std::filesystem::exists(file)) << path;
        }
    }
}

TEST_F(HttpTest, DownloadIntoAMissingFolderFails) {
    server_.Serve("/a.zip", Body("data"));
    const test::TempDir dir;
    // Missing parent folders are not created; the call fails although the server has a good reply.
    EXPECT_EQ(HttpDownloadFile(transfer_, server_.Url("/a.zip"), dir / "no" / "such" / "a.zip", {},
                               options_),
              kHttpFailed);
}

TEST_F(HttpTest, CancelFromTheProgressCallback) {
    server_.Serve("/big", Body(Pattern(1024 * 1024)));
    const test::TempDir dir;
    const auto file = dir / "big.bin";
    std::vector<int> seen;
    EXPECT_EQ(HttpDownloadFile(
                  transfer_, server_.Url("/big"), file,
                  [&](int percent) {
                      seen.push_back(percent);
                      // 1 MiB holds 102 whole chunks, so by the steps in DownloadProgressSteps 20
                      // is reached after about twelve of them. The stop thus comes early, with
                      // most of the body outstanding.
                      if (percent >= 20) {
                          transfer_.Stop();
                      }
                  },
                  options_),
              kHttpStopped);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(PartialDownloadPath(file)));
    // Guards the next line, since back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    // 100 stands for a finished download, so a stopped one must never report it.
    EXPECT_LT(seen.back(), 100);
}

TEST_F(HttpTest, CancelAStalledDownloadFromAnotherThread) {
    TestReply stall = Body(Pattern(50000));
    // 20000 bytes are sent before the stall, so the stop comes after the body has begun and both
    // file names have to be cleared.
    stall.stallAfterBytes = 20000;
    server_.Serve("/stall", stall);
    // Raised from one second so that the low-speed limit cannot end the call first, which would
    // give kHttpFailed instead of kHttpStopped.
    options_.lowSpeedSeconds = 60;
    const test::TempDir dir;
    const auto file = dir / "a.zip";
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        transfer_.Stop();
    });
    EXPECT_EQ(HttpDownloadFile(transfer_, server_.Url("/stall"), file, {}, options_), kHttpStopped);
    stopper.join();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(PartialDownloadPath(file)));
}

// Over TLS the server must prove who it is: a certificate nobody vouches for, or one for
// another name, ends the transfer.
TEST(HttpsTest, PeerAndHostAreVerified) {
    const test::TempDir dir;
    struct Case {
        const char* altName;
        bool trusted;
        int expected;
    };
    // The second and third cases each change one condition of the first: the right address without
    // trust, then trust with the wrong name. Either one alone must be enough to fail.
    const Case cases[] = {
        {"IP:127.0.0.1", true, kHttpComplete},
        {"IP:127.0.0.1", false, kHttpFailed},
        {"DNS:other.invalid", true, kHttpFailed},
    };
    for (const auto& c : cases) {
        const test::TlsIdentity identity = test::MakeTlsIdentity(c.altName);
        ASSERT_FALSE(identity.certificatePem.empty());
        TestHttpServer server(identity);
        ASSERT_TRUE(server.Running());
        server.Serve("/version", Body("1.0.10"));
        HttpOptions options = FastOptions();
        const auto ca = dir / "ca.pem";
        // The certificate file is written in every case; only setting caFile makes the client
        // trust it, so the file's presence alone changes nothing.
        ASSERT_TRUE(test::WriteFile(ca, identity.certificatePem));
        if (c.trusted) {
            options.caFile = ca.string();
        }
        HttpTransfer transfer;
        std::string text;
        EXPECT_EQ(HttpGetText(transfer, server.Url("/version"), text, options), c.expected)
            << c.altName << " trusted=" << c.trusted;
        EXPECT_EQ(text, c.expected == kHttpComplete ? "1.0.10" : "");
    }
}

// Many servers hang up without the TLS close notice; the announced length shows the body came
// whole.
TEST(HttpsTest, NoCloseNoticeAfterTheWholeBody) {
    const test::TempDir dir;
    const test::TlsIdentity identity = test::MakeTlsIdentity("IP:127.0.0.1");
    TestHttpServer server(identity);
    ASSERT_TRUE(server.Running());
    TestReply whole = Body(Pattern(20000));
    // Dropping the connection right after the last byte leaves no room for an orderly TLS
    // shutdown.
    whole.resetAfterBytes = whole.body.size();
    server.Serve("/whole", whole);
    TestReply cut = whole;
    // The same 20000 bytes and the same hang-up, but 30000 announced: the length alone decides
    // between success and failure.
    cut.declaredLength = 30000;
    server.Serve("/cut", cut);
    HttpOptions options = FastOptions();
    ASSERT_TRUE(test::WriteFile(dir / "ca.pem", identity.certificatePem));
    options.caFile = (dir / "ca.pem").string();
    HttpTransfer transfer;
    std::string text;
    EXPECT_EQ(HttpGetText(transfer, server.Url("/whole"), text, options), kHttpComplete);
    EXPECT_EQ(text, whole.body);
    EXPECT_EQ(HttpGetText(transfer, server.Url("/cut"), text, options), kHttpFailed);
}

TEST(HttpTransfer, ReportsEachValueOnce) {
    HttpTransfer transfer;
    std::vector<int> seen;
    const std::function<void(int)> progress = [&seen](int p) { seen.push_back(p); };
    // Only a value equal to the one before it is dropped. The first 0 must get through, so a new
    // transfer cannot start with 0 as its last value.
    for (int p : {0, 0, 10, 10, 55, 100, 100}) {
        transfer.Report(p, progress);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 55, 100}));
    EXPECT_EQ(transfer.LastProgress(), 100);
}

}  // namespace
}  // namespace pointrix::update
