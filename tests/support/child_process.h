#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pointrix::test {

// A program started in the background (no shell), its output going to a
// file; ended (SIGTERM, then SIGKILL) and reaped with the object.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv, const std::filesystem::path& output);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // Sends a signal, as a user's Ctrl+C would.
    bool Signal(int signal) const;
    // Waits at most `ms` for it to end by itself; its exit status, -1 when it
    // has not ended or ended by a signal.
    int Wait(int ms);
    // Asks it to end and waits at most `ms`; the exit status, -1 when killed
    // or not started.
    int Stop(int ms = 5000);

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace pointrix::test
