#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace pointrix {
namespace {

using namespace std::chrono_literals;

ChildProcess Shell(const std::string& script) {
    std::string error;
    ChildProcess child = ChildProcess::Start("/bin/sh", {"sh", "-c", script}, error);
    EXPECT_TRUE(child.Started()) << error;
    return child;
}

// Everything the child writes until it closes its output.
std::string Output(ChildProcess& child) {
    std::string out;
    char buffer[256];
    for (int i = 0; i < 500; ++i) {
        std::size_t got = 0;
        const auto status = child.Read(buffer, sizeof buffer, 20ms, got);
        if (status == ChildProcess::ReadStatus::Data) {
            out.append(buffer, got);
        } else if (status != ChildProcess::ReadStatus::TimedOut) {
            break;
        }
    }
    return out;
}

TEST(ChildProcess, TalksOverItsInputAndOutput) {
    ChildProcess child = Shell("read line; echo \"got $line\"; cat");
    ASSERT_TRUE(child.Send("hello\nand the rest"));
    child.EndInput();
    EXPECT_EQ(Output(child), "got hello\nand the rest");
    const int status = child.Wait();
    EXPECT_TRUE(ExitedWithSuccess(status)) << WaitStatusText(status);
    EXPECT_EQ(child.Pid(), -1);
}

// Another thread's descriptors (here one opened without close-on-exec) stay behind.
TEST(ChildProcess, InheritsNoDescriptorAboveStandardError) {
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 3);
    ChildProcess child =
        Shell("[ -e /proc/$$/fd/" + std::to_string(leaky) + " ] && echo leaked || echo clean");
    child.EndInput();
    EXPECT_EQ(Output(child), "clean\n");
    ::close(leaky);
}

// The caller's SIGPIPE is never raised: this test would end with it.
TEST(ChildProcess, SendingToAnEndedChildFailsQuietly) {
    ChildProcess child = Shell("exit 3");
    EXPECT_EQ(WaitStatusText(child.Wait()), "exit status 3");
    EXPECT_FALSE(child.Send(std::string(1 << 20, 'x')));
}

TEST(ChildProcess, KillEndsAndReapsTheChild) {
    pid_t pid = -1;
    {
        ChildProcess child = Shell("exec sleep 30");
        pid = child.Pid();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(::getpgid(pid), pid);  // a group of its own: a terminal's Ctrl+C passes it by
        child.Kill();
        EXPECT_EQ(child.Pid(), -1);
        EXPECT_LT(::waitpid(pid, nullptr, WNOHANG), 0);
        EXPECT_EQ(errno, ECHILD);
    }
    {
        const ChildProcess dropped = Shell("exec sleep 30");
        pid = dropped.Pid();
    }
    EXPECT_LT(::waitpid(pid, nullptr, WNOHANG), 0);  // the destructor reaped it
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcess, AProgramThatCannotRunIsNotStarted) {
    const test::TempDir dir;
    const std::filesystem::path plain = dir / "not-a-program";
    ASSERT_TRUE(test::WriteFile(plain, "#!/bin/sh\n"));
    ::chmod(plain.c_str(), 0644);
    struct Case {
        std::filesystem::path program;
        const char* error;
    };
    const Case cases[] = {
        {dir / "missing", "No such file or directory"},
        {plain, "Permission denied"},
    };
    for (const auto& c : cases) {
        std::string error;
        const ChildProcess child = ChildProcess::Start(c.program, {c.program.string()}, error);
        EXPECT_FALSE(child.Started()) << c.program;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace pointrix
