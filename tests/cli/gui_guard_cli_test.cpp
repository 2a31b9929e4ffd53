// Its own test program: the listening socket stands for a running window
// and must not meet the other command-line tests, which share a sandbox.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/running_instance.h"
#include "platform/settings_lock.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// Listens where the window would, for the life of the object.
class FakeWindow {
  public:
    // The path is kept in path_ so that the destructor removes the same file that bind creates
    // here. A constructor cannot hold a fatal gtest assertion, so failure is only recorded and the
    // caller must check ok() before relying on the window.
    FakeWindow() : path_(platform::RunningInstanceSocketPath()) {
        // bind fails on a path that already exists, even when no process listens there any more,
        // so a file left by an earlier run has to go first.
        unlink(path_.c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // addr was zeroed above and the last byte is left out of the copy, so the path stays
        // null-terminated.
        std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
        // Each step runs only if the one before succeeded. Nothing ever calls accept: the kernel
        // completes up to a backlog of connections by itself, which is enough for a client that
        // only tries to connect.
        ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              listen(fd_, 4) == 0;
    }
    ~FakeWindow() {
        if (fd_ >= 0) {
            close(fd_);
        }
        // Closing a Unix socket leaves its file behind, so it is removed separately.
        unlink(path_.c_str());
    }
    // A copy would close the same descriptor and unlink the same path a second time.
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;
    bool ok() const { return ok_; }

  private:
    std::string path_;
    int fd_ = -1;
    bool ok_ = false;
};

TEST(GuiGuard, ChangingCommandsRefuseWhileTheWindowRuns) {
    TempDir tmp;
    auto run = [&](const std::string& command) {
        return RunProcess(
            (BinDir() / "pointrixctl").string(),
            {"--config-dir", (tmp / "cfg").string(), "--data-dir", (tmp / "data").string(),
             "--product-dir", ProductDataDir().string(), "--simulate", "vireo", command});
    };
    {
        // The window lives only in this block; its end closes the socket before the last write
        // below.
        FakeWindow window;
        ASSERT_TRUE(window.ok());
        for (const char* command : {"read", "write", "reset"}) {
            const auto r = run(command);
            EXPECT_EQ(r.exitCode, 1) << command;
            EXPECT_NE(r.err.find("window is running"), std::string::npos) << r.err;
            // Checked while no allowed command has run yet, so a database here could only come
            // from a refused one.
            EXPECT_FALSE(std::filesystem::exists(tmp / "data" / "db" / "vireo_data.db"));
        }
        // Reading the device list is allowed.
        EXPECT_EQ(run("devices").exitCode, 0);
        EXPECT_EQ(run("info").exitCode, 0);
    }
    // The same arguments succeed once the socket is gone, which shows that the refusals above came
    // from the window and not from the command line.
    EXPECT_EQ(run("write").exitCode, 0);
}

// The window's claim is a lock on the data folder itself: every process on
// that folder sees it, whatever its environment says.
TEST(GuiGuard, TheDataFolderLockKeepsChangesOut) {
    TempDir tmp;
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--config-dir", (tmp / "cfg").string(), "--data-dir",
                                   (tmp / "data").string(), "--model", "vireo"});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    };
    // Run before the lock is taken: it creates the database whose bytes are compared below.
    ASSERT_EQ(run({"profile", "list"}).exitCode, 0);
    const std::string before = ReadFile(tmp / "data" / "db" / "vireo_data.db");
    {
        const auto lock = platform::SettingsLock::Take(tmp / "data");
        ASSERT_TRUE(lock.has_value());
        EXPECT_TRUE(platform::IsSettingsLockHeld(tmp / "data"));
        // A second claim must fail within one process too. POSIX record locks alone would not give
        // that, since a process never conflicts with its own.
        EXPECT_FALSE(platform::SettingsLock::Take(tmp / "data").has_value());
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"dpi", "set", "1", "1600"},
                                                   {"set", "dpi_index", "2"},
                                                   {"macro", "new", "x"},
                                                   {"profile", "switch", "2"},
                                                   {"options", "close", "hide"},
                                                   {"write", "--simulate", "vireo"}}) {
            const auto r = run(args);
            EXPECT_EQ(r.exitCode, 1) << args[0];
            EXPECT_NE(r.err.find("window is running"), std::string::npos) << r.err;
        }
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"dpi", "show"}, {"profile", "list"}, {"macro", "list"}, {"options"}}) {
            EXPECT_EQ(run(args).exitCode, 0) << args[0];
        }
        // Comes after both loops, so it covers the reading commands as well as the refused ones.
        EXPECT_EQ(ReadFile(tmp / "data" / "db" / "vireo_data.db"), before);
    }
    EXPECT_FALSE(platform::IsSettingsLockHeld(tmp / "data"));
    // This is the first command refused above, now accepted because the lock ended with its block.
    EXPECT_EQ(run({"dpi", "set", "1", "1600"}).exitCode, 0);
}

}  // namespace
}  // namespace pointrix::test
