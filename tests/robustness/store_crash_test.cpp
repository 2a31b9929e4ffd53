// The store killed at random moments while it writes: after every kill the file passes the
// integrity check, the program's own open accepts it, and every transaction the writer
// reported committed is there in full, none half-applied.
//   POINTRIX_CRASH_KILLS (default 30) kills; POINTRIX_CRASH_SEED repeats a run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/settings_database.h"
#include "store_writer.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "<cannot open>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        verdict = "<cannot run>";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            verdict.clear();
            while (sqlite3_step(st) == SQLITE_ROW) {
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return verdict;
}

// One writer process and the numbers it reported.
class Writer {
  public:
    Writer(const fs::path& data) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        const std::string program = (BinDir() / "pointrix_store_writer").string();
        pid_ = fork();
        if (pid_ == 0) {
            const int out = dup(fds[1]);  // without close-on-exec
            const std::string fd = std::to_string(out);
            execl(program.c_str(), program.c_str(), data.c_str(), fd.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        read_ = fds[0];
    }
    ~Writer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (read_ >= 0) {
            close(read_);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return pid_ > 0 && read_ >= 0; }

    // Collects reports until the deadline (or, with untilFirst, the first report).
    void ReadUntil(Clock::time_point deadline, bool untilFirst) {
        while (!eof_ && !(untilFirst && !numbers_.empty())) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return;
            }
            pollfd p{read_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return;
            }
            Drain();
        }
    }

    // Kills it and reads what it reported before dying. The wait status, or -1.
    int Kill() {
        kill(pid_, SIGKILL);
        int status = -1;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        while (!eof_) {
            Drain();
        }
        return status;
    }

    const std::vector<int>& Numbers() const { return numbers_; }

  private:
    void Drain() {
        char buffer[4096];
        const ssize_t n = read(read_, buffer, sizeof buffer);
        if (n <= 0) {
            eof_ = true;
            return;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            numbers_.push_back(std::atoi(pending_.substr(0, end).c_str()));
            pending_.erase(0, end + 1);
        }
    }

    pid_t pid_ = -1;
    int read_ = -1;
    bool eof_ = false;
    std::string pending_;
    std::vector<int> numbers_;
};

TEST(StoreCrash, EveryReportedTransactionSurvivesAKillWhole) {
    const int kills = EnvInt("POINTRIX_CRASH_KILLS", 30);
    const unsigned seed = static_cast<unsigned>(EnvInt("POINTRIX_CRASH_SEED", 0)) != 0
                              ? static_cast<unsigned>(EnvInt("POINTRIX_CRASH_SEED", 0))
                              : std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("POINTRIX_CRASH_SEED=" + std::to_string(seed));
    ASSERT_TRUE(fs::exists(BinDir() / "pointrix_store_writer"));

    TempDir dir;
    const fs::path file = store::SettingsDatabase::DatabasePath(dir.path(), kCrashModel);
    fs::create_directories(file.parent_path());
    int committed = 0;  // the last transaction known to be in the file
    int transactions = 0;
    int killedMidway = 0;
    int openAtKill = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        Writer writer(dir.path());
        ASSERT_TRUE(writer.Started());
        const auto start = Clock::now();
        // Every fifth kill lands anywhere from the start (opening, creating the profiles);
        // the others once the writer is in its loop.
        if (k % 5 != 0) {
            writer.ReadUntil(start + std::chrono::seconds(10), true);
            ASSERT_FALSE(writer.Numbers().empty()) << "the writer reported nothing";
        }
        const auto pause = std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, k % 5 == 0 ? 80000 : 120000)(random));
        writer.ReadUntil(Clock::now() + pause, false);
        const int status = writer.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself (status " << status << ")";

        // The reports continue the sequence where the file left it.
        const auto& numbers = writer.Numbers();
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_EQ(numbers[i], committed + 1 + static_cast<int>(i));
        }
        const int reported = committed + static_cast<int>(numbers.size());
        transactions += static_cast<int>(numbers.size());

        if (!fs::exists(file)) {
            ASSERT_EQ(reported, 0) << "the file is gone";
            continue;
        }
        // A journal left behind means the kill caught a transaction open: the next open rolls
        // it back.
        std::error_code ec;
        const fs::path journal = fs::path(file.string() + "-journal");
        if (fs::exists(journal, ec) && fs::file_size(journal, ec) > 0) {
            ++openAtKill;
        }
        ASSERT_EQ(IntegrityCheck(file), "ok");
        store::SettingsDatabase db;
        ASSERT_TRUE(db.OpenForDevice(dir.path(), kCrashModel)) << "the program refuses the file";
        std::string why;
        const auto last = VerifyCrashSteps(db, why);
        ASSERT_TRUE(last.has_value()) << why;
        // The one after the last report may have committed just before the kill.
        ASSERT_TRUE(*last == reported || *last == reported + 1)
            << "reported " << reported << ", the file holds " << *last;
        if (*last == reported + 1) {
            ++killedMidway;
        }
        committed = *last;
    }
    std::printf(
        "store crash test: %d kills (%d inside an open transaction, %d between a commit "
        "and its report), %d transactions reported; every check passed (seed %u)\n",
        kills, openAtKill, killedMidway, transactions, seed);
    EXPECT_GT(transactions, 0);
}

}  // namespace
}  // namespace pointrix::test
