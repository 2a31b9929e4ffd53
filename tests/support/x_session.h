#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pointrix::test {

// A program started by a test, stopped (SIGTERM, then SIGKILL) and reaped
// when this ends. Its stdout is read line by line; stderr goes to a file.
class TestProgram {
  public:
    // `argv` starts with the name the program is told it has.
    TestProgram(const std::filesystem::path& program, std::vector<std::string> argv,
                const std::vector<std::string>& extraEnv = {});
    ~TestProgram();
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of its output; nothing when none came within `limit`
    // or the output ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
    // Everything it printed up to its end; waits at most `limit`, then stops it.
    std::string ReadToEnd(std::chrono::milliseconds limit);
    // Waits for its exit at most `limit`; -1 when it did not exit normally in time.
    int Wait(std::chrono::milliseconds limit);
    std::string ErrorOutput() const;

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
    std::filesystem::path errFile_;
    std::optional<int> status_;
};

// An X server of its own (Xvfb on a display it picks), with openbox as the
// window manager when asked.
class XSession {
  public:
    explicit XSession(bool windowManager);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False, with the reason, when the server or the window manager did not come up.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }
    std::string DisplayEnv() const { return "DISPLAY=" + display_; }

    // Asks the window manager to bring the window in front, as a pager does.
    bool Activate(std::uint32_t window);
    // Waits until the window manager names it as the active window.
    bool WaitActive(std::uint32_t window, std::chrono::milliseconds limit);

  private:
    std::uint32_t ActiveWindow();

    std::string error_;
    std::string display_;
    std::optional<TestProgram> server_;
    std::optional<TestProgram> manager_;
    struct Connection;
    Connection* x_ = nullptr;
};

// The program that opens one window with the class hint "<instance>" and
// "<class>" and prints its window id; built beside the tests.
std::filesystem::path TestWindowProgram();

}  // namespace pointrix::test
