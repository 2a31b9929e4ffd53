/*
 * Starts a program with posix_spawn and later collects its exit status by polling waitpid every 10
 * ms. The process id doubles as the state: it is positive while there is a child to signal or reap
 * and -1 otherwise, when Wait and Stop just return the last stored status. The destructor goes
 * through Stop, so no child outlives its object.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/run_process.h"

namespace pointrix::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv,
                           const std::filesystem::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Must come after descriptor 1 is opened: the actions run in order, and stderr then shares the
    // file and its write position with stdout.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The pointer arrays only borrow from argStore and env, so both must stay unchanged until the
    // spawn returns.
    const std::vector<std::string> env = WithEnvironment(extraEnv);
    std::vector<char*> envp;
    for (const auto& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Signal(int signal) const {
    // The check on the id matters because kill with -1 would signal every process the user may
    // reach.
    return pid_ > 0 && kill(pid_, signal) == 0;
}

int ChildProcess::Wait(int ms) {
    if (pid_ <= 0) {
        return status_;
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            // The id is kept on a time-out, so the caller can wait again or call Stop.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Once reaped, the number may be given to another process, so it is forgotten at once.
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

int ChildProcess::Stop(int ms) {
    if (pid_ <= 0) {
        return status_;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid_, SIGKILL);
            // This wait can block without a limit because SIGKILL cannot be caught or ignored.
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return status_ = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

}  // namespace pointrix::test
