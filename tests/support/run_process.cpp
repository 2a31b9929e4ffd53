/*
 * Starts a program as a child process, gathers its output through two pipes until both reach end
 * of file, then reaps it for its exit status and peak memory. The child gets an argument list that
 * begins with the program itself and an environment merged from this process's own and the extra
 * entries. Reading has to come before reaping: a child that fills a pipe nobody reads would block
 * and never exit.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

extern char** environ;

namespace pointrix::test {

namespace {
// Does a single read of up to 4096 bytes. End of file and a read error both leave `into` as it
// was, which RunProcess takes as the end of the stream.
void Drain(int fd, std::string& into) {
    std::array<char, 4096> buf{};
    ssize_t n = read(fd, buf.data(), buf.size());
    if (n > 0) {
        into.append(buf.data(), static_cast<size_t>(n));
    }
}
}  // namespace

std::vector<std::string> WithEnvironment(const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    // The name ends at the first '=', so "A=b=c" is named "A", and "PATH=x" replaces PATH but not
    // PATHS.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const auto& x) {
            return nameOf(x) == nameOf(entry);
        });
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv) {
    ProcessResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0) {
        return result;
    }
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // A child that reads its input meets end of file at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> argStore;
    argStore.push_back(program);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers go into argStore's strings, so argStore must be complete by now and outlive the
    // spawn.
    for (auto& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const std::vector<std::string> envStore = WithEnvironment(extraEnv);
    std::vector<char*> envp;
    for (const auto& e : envStore) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    // The path is used as given; posix_spawn does not search PATH.
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // End of file arrives only once no write end is open, so the parent must drop its own before
    // the loop.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc == 0) {
        std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
        int open = 2;
        while (open > 0) {
            if (poll(fds.data(), fds.size(), -1) < 0) {
                break;
            }
            for (auto& f : fds) {
                if (f.fd >= 0 && (f.revents & (POLLIN | POLLHUP)) != 0) {
                    std::string& into = (f.fd == outPipe[0]) ? result.out : result.err;
                    size_t before = into.size();
                    Drain(f.fd, into);
                    // POLLHUP can be raised while bytes are still in the pipe, so a stream counts
                    // as finished only when a read adds nothing.
                    if (into.size() == before) {
                        // poll skips entries with a negative descriptor; the pipe itself is closed
                        // at the end.
                        f.fd = -1;
                        --open;
                    }
                }
            }
        }
        int status = 0;
        struct rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            result.peakRssKb = usage.ru_maxrss;
            if (WIFEXITED(status)) {
                result.exitCode = WEXITSTATUS(status);
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return result;
}

}  // namespace pointrix::test
