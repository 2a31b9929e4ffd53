#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace pointrix {

// A helper program talking to its parent over one end of a socket pair, which is both its
// standard input and output; its standard error is the parent's. It runs in a process group
// of its own, so a terminal's Ctrl+C reaches only the parent, which decides. A child still
// running when the object goes is killed and reaped.
class ChildProcess {
  public:
    enum class ReadStatus { Data, TimedOut, Closed, Failed };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with arguments (the first is its argv[0]) and the caller's environment.
    // On failure the result is not Started() and error says why.
    static ChildProcess Start(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments, std::string& error);

    bool Started() const { return pid_ > 0; }
    // The process id until the child is reaped; -1 after.
    pid_t Pid() const { return pid_; }

    // Every byte to the child's input; false once it no longer reads (no SIGPIPE is raised).
    bool Send(std::string_view bytes);
    // The child's input ends here: its next read after the bytes sent sees the end.
    void EndInput();
    // Waits at most timeout for output; Data fills got bytes of buffer. Closed: the child
    // closed its output (it normally ended).
    ReadStatus Read(char* buffer, std::size_t size, std::chrono::milliseconds timeout,
                    std::size_t& got);

    // Ends the child at once and reaps it.
    void Kill();
    // Waits for the child to end and reaps it; its wait status, -1 when there is none.
    int Wait();

  private:
    ChildProcess(pid_t pid, UniqueFd channel) : pid_(pid), channel_(std::move(channel)) {}
    pid_t pid_ = -1;
    UniqueFd channel_;
};

// True for a child that ended by itself with exit status 0.
bool ExitedWithSuccess(int status);
// "exit status 2", "killed by signal 9": a wait status in words.
std::string WaitStatusText(int status);

}  // namespace pointrix
