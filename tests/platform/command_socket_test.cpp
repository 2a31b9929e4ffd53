#include "platform/command_socket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

using namespace std::chrono_literals;

// Serves one connection on its own thread: reads the line, answers (or closes at once).
class OneShotListener {
  public:
    OneShotListener(const std::string& path, std::string answer, bool answers)
        : socket_(platform::ListenPrivately(path)) {
        thread_ = std::thread([this, answer, answers] {
            std::optional<UniqueFd> peer;
            for (int i = 0; i < 500 && !peer; ++i) {
                peer = platform::AcceptSameUser(socket_.fd.Get());
                std::this_thread::sleep_for(2ms);
            }
            if (!peer || !answers) {
                return;
            }
            char buffer[128];
            std::string line;
            while (line.find('\n') == std::string::npos) {
                const ssize_t n = ::recv(peer->Get(), buffer, sizeof buffer, 0);
                if (n > 0) {
                    line.append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0) {
                    break;
                } else {
                    std::this_thread::sleep_for(1ms);
                }
            }
            received_ = line;
            [[maybe_unused]] const ssize_t sent =
                ::send(peer->Get(), answer.data(), answer.size(), MSG_NOSIGNAL);
        });
    }
    ~OneShotListener() { Join(); }
    OneShotListener(const OneShotListener&) = delete;
    OneShotListener& operator=(const OneShotListener&) = delete;

    bool Listening() const { return socket_.outcome == platform::ListenOutcome::kListening; }
    std::string Received() {
        Join();
        return received_;
    }

  private:
    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    platform::ListeningSocket socket_;
    std::thread thread_;
    std::string received_;
};

TEST(CommandSocket, AnAnswerComesBackWithoutItsLineEndAndSpaces) {
    TempDir dir;
    const std::string path = (dir / "s.sock").string();
    OneShotListener listener(path, "  visible \r\nignored", true);
    ASSERT_TRUE(listener.Listening());
    std::string answer = "old";
    EXPECT_TRUE(platform::SendCommandLine(path, "state", 2s, &answer));
    EXPECT_EQ(answer, "visible");
    EXPECT_EQ(listener.Received(), "state\n");
}

TEST(CommandSocket, APeerThatClosesWithoutAnAnswerWasStillReached) {
    TempDir dir;
    const std::string path = (dir / "s.sock").string();
    OneShotListener listener(path, "", false);
    ASSERT_TRUE(listener.Listening());
    std::string answer = "old";
    EXPECT_TRUE(platform::SendCommandLine(path, "activate", 2s, &answer));
    EXPECT_EQ(answer, "");
}

TEST(CommandSocket, NothingOfOursAtThePathIsNotSpokenTo) {
    TempDir dir;
    const std::string file = (dir / "file").string();
    std::ofstream(file) << "keep me";
    const std::string stale = (dir / "stale.sock").string();
    { const platform::ListeningSocket gone = platform::ListenPrivately(stale); }  // left behind
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"no file", (dir / "none.sock").string()},
        {"a regular file", file},
        {"a socket nobody listens on", stale},
        {"a path too long for a socket", (dir / std::string(200, 'x')).string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer = "old";
        EXPECT_FALSE(platform::SendCommandLine(c.path, "quit", 500ms, &answer));
        EXPECT_EQ(answer, "");
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST(CommandSocket, ListeningNeverReplacesAFileAndKeepsTheSocketPrivate) {
    TempDir dir;
    const std::string file = (dir / "file").string();
    std::ofstream(file) << "keep me";
    EXPECT_EQ(platform::ListenPrivately(file).outcome, platform::ListenOutcome::kAddressInUse);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");

    const std::string path = (dir / "s.sock").string();
    const platform::ListeningSocket socket = platform::ListenPrivately(path);
    ASSERT_EQ(socket.outcome, platform::ListenOutcome::kListening);
    EXPECT_TRUE(platform::IsOwnSocket(path));
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_FALSE(platform::AcceptSameUser(socket.fd.Get()).has_value()) << "nobody waits";
    EXPECT_EQ(platform::ListenPrivately((dir / std::string(200, 'x')).string()).outcome,
              platform::ListenOutcome::kFailed);
}

}  // namespace
}  // namespace pointrix::test
