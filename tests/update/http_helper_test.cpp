// The transfer functions run each transfer in a helper process: what that must never cost
// the caller (the network library in its own memory, a child left behind, a stop that waits
// for the server) and what a broken helper must never give (success).
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/trace.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "update/http_client.h"
#include "update/http_exchange.h"
#include "update/http_helper_run.h"
#include "update/http_wire.h"

namespace pointrix::update {
namespace {

namespace fs = std::filesystem;
using test::TestHttpServer;
using test::TestReply;

HttpOptions FastOptions() {
    HttpOptions options;
    options.connectTimeoutSeconds = 2;
    options.lowSpeedSeconds = 60;  // a stall ends only by the flag or the helper's death
    options.useSystemProxy = false;
    return options;
}

TestReply StallingReply(std::size_t size, std::size_t after) {
    TestReply reply;
    reply.body = std::string(size, 'z');
    reply.stallAfterBytes = after;
    return reply;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// This process's children that run the helper, zombies included.
std::vector<pid_t> HelperChildren() {
    std::vector<pid_t> children;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string stat = ReadText(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (stat.find("(pointrix-http)") == std::string::npos || close == std::string::npos) {
            continue;
        }
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) {
            children.push_back(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
        }
    }
    return children;
}

// Waits up to a few seconds for the transfer's helper to appear.
pid_t AwaitHelper() {
    for (int i = 0; i < 500; ++i) {
        const auto children = HelperChildren();
        if (!children.empty()) {
            return children.front();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

bool Reaped(pid_t pid) {
    return ::waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// Collects trace messages while it lives.
class TraceCapture {
  public:
    TraceCapture() {
        SetTraceSink([this](TraceLevel, std::string_view message) {
            const std::lock_guard lock(mutex_);
            text_ += std::string(message) + "\n";
        });
    }
    ~TraceCapture() { SetTraceSink({}); }
    std::string Text() const {
        const std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    mutable std::mutex mutex_;
    std::string text_;
};

class HttpHelperTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server_.Running()); }

    TestHttpServer server_;
    HttpOptions options_ = FastOptions();
    test::TempDir dir_;
};

TEST_F(HttpHelperTest, TheCallerNeverMapsTheNetworkLibrary) {
    TestReply reply;
    reply.body = "1.2.3";
    server_.Serve("/version", reply);
    HttpTransfer transfer;
    std::string text;
    ASSERT_EQ(HttpGetText(transfer, server_.Url("/version"), text, options_), kHttpComplete);
    EXPECT_EQ(text, "1.2.3");
    const std::string maps = ReadText("/proc/self/maps");
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(maps.find("libcurl"), std::string::npos);
    EXPECT_EQ(maps.find("pointrix_http"), std::string::npos);
    EXPECT_TRUE(HelperChildren().empty());
}

// A stop from another thread while the server says nothing ends the transfer without waiting
// for the server, and the helper is gone (reaped, not a zombie) when the call returns.
TEST_F(HttpHelperTest, AStopDuringAStallEndsAtOnceAndLeavesNoChild) {
    server_.Serve("/stall", StallingReply(50000, 20000));
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download" : "text");
        HttpTransfer transfer;
        std::atomic<pid_t> helper{-1};
        std::chrono::steady_clock::time_point stoppedAt;
        std::thread stopper([&] {
            helper = AwaitHelper();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stoppedAt = std::chrono::steady_clock::now();
            transfer.Stop();
        });
        std::string text;
        const fs::path file = dir_ / "stalled.bin";
        const int rc = download
                           ? HttpDownloadFile(transfer, server_.Url("/stall"), file, {}, options_)
                           : HttpGetText(transfer, server_.Url("/stall"), text, options_);
        const auto returnedAt = std::chrono::steady_clock::now();
        stopper.join();
        EXPECT_EQ(rc, kHttpStopped);
        // Far below the server's stall and the low-speed limit; generous for a busy machine.
        EXPECT_LT(returnedAt - stoppedAt, std::chrono::seconds(2));
        ASSERT_GT(helper.load(), 0);
        EXPECT_TRUE(Reaped(helper));
        EXPECT_TRUE(HelperChildren().empty());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(PartialDownloadPath(file)));
    }
}

// A helper that dies in the middle (killed, crashed) is a failure, never a short success.
TEST_F(HttpHelperTest, AHelperKilledMidTransferFailsAndLeavesNoFile) {
    server_.Serve("/stall", StallingReply(50000, 20000));
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download" : "text");
        const fs::path file = dir_ / "a.zip";
        ASSERT_TRUE(test::WriteFile(file, "old"));
        HttpTransfer transfer;
        std::thread killer([] {
            const pid_t helper = AwaitHelper();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (helper > 0) {
                ::kill(helper, SIGKILL);
            }
        });
        const TraceCapture trace;
        std::string text = "old";
        const int rc = download
                           ? HttpDownloadFile(transfer, server_.Url("/stall"), file, {}, options_)
                           : HttpGetText(transfer, server_.Url("/stall"), text, options_);
        killer.join();
        EXPECT_EQ(rc, kHttpFailed);
        EXPECT_NE(trace.Text().find("ended without a result (killed by signal 9)"),
                  std::string::npos)
            << trace.Text();
        EXPECT_EQ(text, download ? "old" : "");
        if (download) {
            EXPECT_FALSE(fs::exists(file));  // the body had begun: the old file was replaced
            EXPECT_FALSE(fs::exists(PartialDownloadPath(file)));
        }
        EXPECT_TRUE(HelperChildren().empty());
    }
}

TEST_F(HttpHelperTest, TwoTransfersAtOnceBothComplete) {
    std::string bodies[2];
    for (int i = 0; i < 2; ++i) {
        TestReply reply;
        reply.body = std::string(300000 + i * 1000, static_cast<char>('a' + i));
        bodies[i] = reply.body;
        server_.Serve("/file" + std::to_string(i), reply);
    }
    int results[2] = {0, 0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            HttpTransfer transfer;
            results[i] = HttpDownloadFile(transfer, server_.Url("/file" + std::to_string(i)),
                                          dir_ / ("file" + std::to_string(i)), {}, options_);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i], kHttpComplete) << i;
        EXPECT_EQ(test::ReadFile(dir_ / ("file" + std::to_string(i))), bodies[i]) << i;
    }
    EXPECT_TRUE(HelperChildren().empty());
}

// A URL or CA file that cannot travel on one line is refused before any helper starts; a NUL
// would otherwise cut the URL short and fetch another file.
TEST_F(HttpHelperTest, ALineBreakOrNulInTheRequestIsRefusedBeforeAnyHelperStarts) {
    TestReply reply;
    reply.body = "1.2.3";
    server_.Serve("/version", reply);
    struct Case {
        std::string url;
        std::string caFile;
    };
    const std::string base = server_.Url("/version");
    const Case cases[] = {
        {base + "\nHost: elsewhere", ""},
        {base + "\r", ""},
        {base + std::string("\0/other", 7), ""},
        {base, "/etc/ssl/certs/ca.pem\nurl http://127.0.0.1:1/"},
    };
    for (const auto& c : cases) {
        HttpOptions options = options_;
        options.caFile = c.caFile;
        const TraceCapture trace;
        HttpTransfer transfer;
        std::string text = "old";
        EXPECT_EQ(HttpGetText(transfer, c.url, text, options), kHttpFailed);
        EXPECT_EQ(text, "");
        EXPECT_NE(trace.Text().find("the transfer is refused: "), std::string::npos)
            << trace.Text();
        EXPECT_EQ(trace.Text().find("network helper"), std::string::npos) << trace.Text();
    }
    EXPECT_TRUE(server_.Requests().empty());
}

// A stand-in helper: reads the request, answers with these bytes and exits with this status.
fs::path FakeHelper(const fs::path& dir, const std::string& answer, int exitStatus) {
    std::string escaped;
    for (const char c : answer) {
        const auto byte = static_cast<unsigned char>(c);
        escaped += '\\';
        escaped += static_cast<char>('0' + (byte >> 6));
        escaped += static_cast<char>('0' + ((byte >> 3) & 7));
        escaped += static_cast<char>('0' + (byte & 7));
    }
    const fs::path program = dir / "pointrix-http";  // named like the real one for HelperChildren
    EXPECT_TRUE(test::WriteFile(program, "#!/bin/sh\ncat >/dev/null\nprintf '" + escaped +
                                             "'\nexit " + std::to_string(exitStatus) + "\n"));
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

// Only a whole, well-ordered answer of a helper that then exits cleanly counts.
TEST_F(HttpHelperTest, AHelperThatAnswersWronglyNeverGivesSuccess) {
    const std::string opened = HttpHandleFrame() + HttpOpenedFrame(2);
    const std::string body = HttpBodyFrame("hi");
    const std::string whole = opened + body + HttpEndFrame(kHttpComplete);
    struct Case {
        const char* what;
        std::string answer;
        int exitStatus;
        int expected;
    };
    const Case cases[] = {
        {"a whole answer", whole, 0, kHttpComplete},
        {"unreachable", HttpHandleFrame() + HttpEndFrame(kHttpUnreachable), 0, kHttpUnreachable},
        {"nothing", "", 0, kHttpFailed},
        {"no result", opened + body, 0, kHttpFailed},
        {"cut inside a frame", opened + body.substr(0, 6), 0, kHttpFailed},
        {"garbage after the body", opened + body + "junk", 0, kHttpFailed},
        {"bytes after the result", whole + body, 0, kHttpFailed},
        {"a body before the reply opened", HttpHandleFrame() + body + HttpEndFrame(1), 0,
         kHttpFailed},
        {"success without a reply", HttpHandleFrame() + HttpEndFrame(kHttpComplete), 0,
         kHttpFailed},
        {"a code it cannot give", opened + HttpEndFrame(7), 0, kHttpFailed},
        {"stopped unasked", opened + HttpEndFrame(kHttpStopped), 0, kHttpFailed},
        {"a failing exit after success", whole, 1, kHttpFailed},
    };
    for (const auto& c : cases) {
        const fs::path program = FakeHelper(dir_.path(), c.answer, c.exitStatus);
        HttpTransfer transfer;
        transfer.Start();
        const std::string url = server_.Url("/unused");
        std::string text;
        HttpExchange exchange{transfer, url, options_, {}, {}, {}};
        exchange.sink = [&text](const char* data, std::size_t size, std::uint64_t) {
            text.append(data, size);
            return true;
        };
        EXPECT_EQ(RunHttpHelperProgram(program, exchange), c.expected) << c.what;
        if (c.expected == kHttpComplete) {
            EXPECT_EQ(text, "hi");
        }
        EXPECT_TRUE(HelperChildren().empty()) << c.what;
    }
}

}  // namespace
}  // namespace pointrix::update
