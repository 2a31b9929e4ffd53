/*
 * Runs a helper program whose standard input and output are one end of a socket pair, while the
 * parent keeps the other end. Start creates the pair, lets SpawnSetup describe the child's
 * descriptors and signals, and returns an object owning the process id and the channel. Send and
 * Read then use the channel, EndInput closes the sending direction, and Wait or Kill collects the
 * child. A pid_ of -1 means there is no child left to collect, which Kill, Wait and the moves all
 * rely on.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/child_process.h"

extern char** environ;

namespace pointrix {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// What posix_spawn needs, released whichever way Start returns.
class SpawnSetup {
  public:
    SpawnSetup() {
        // Each result is remembered because the destructor may destroy only what was initialised;
        // Prepare reports a failure of either as ENOMEM.
        actionsReady_ = posix_spawn_file_actions_init(&actions_) == 0;
        attributesReady_ = posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (actionsReady_) {
            posix_spawn_file_actions_destroy(&actions_);
        }
        if (attributesReady_) {
            posix_spawnattr_destroy(&attributes_);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The channel becomes the child's fds 0 and 1 (dup2 drops its close-on-exec flag there);
    // whatever else the process holds, also from other threads' work, stays behind.
    int Prepare(int channel) {
        if (!actionsReady_ || !attributesReady_) {
            return ENOMEM;
        }
        // The file actions run in the child in the order added. Both dup2 calls must come before
        // the closefrom, which closes the original channel descriptor as well.
        int rc = posix_spawn_file_actions_adddup2(&actions_, channel, STDIN_FILENO);
        if (rc == 0) {
            rc = posix_spawn_file_actions_adddup2(&actions_, channel, STDOUT_FILENO);
        }
        if (rc == 0) {
            rc = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        }
        // The caller's thread may block signals (a signal watcher); the helper starts clean.
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        // Ignored signals stay ignored across exec, so every signal is set back to its default
        // action.
        sigfillset(&all);
        if (rc == 0) {
            rc = posix_spawnattr_setsigmask(&attributes_, &none);
        }
        if (rc == 0) {
            rc = posix_spawnattr_setsigdefault(&attributes_, &all);
        }
        if (rc == 0) {
            // Group 0 makes the child the leader of a new process group, so a terminal's Ctrl-C
            // for the parent's group does not reach it.
            rc = posix_spawnattr_setpgroup(&attributes_, 0);
        }
        if (rc == 0) {
            // The mask, default actions and group set above take effect only when their flags are
            // set.
            rc = posix_spawnattr_setflags(
                &attributes_, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                 POSIX_SPAWN_SETPGROUP));
        }
        return rc;
    }

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actionsReady_ = false;
    bool attributesReady_ = false;
};

}  // namespace

ChildProcess::~ChildProcess() {
    Kill();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), channel_(std::move(other.channel_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // A child already held is killed and reaped first; overwriting pid_ would leave it running
        // with no owner.
        Kill();
        pid_ = std::exchange(other.pid_, -1);
        channel_ = std::move(other.channel_);
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments, std::string& error) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = "no socket pair: " + ErrnoText(errno);
        return {};
    }
    UniqueFd mine(ends[0]);
    // The parent's copy of this end closes when Start returns. While it stayed open, Read would
    // not see the end of the stream after the child exits.
    UniqueFd theirs(ends[1]);
    // With the caller's fd 0, 1 or 2 closed the pair may land there, where dup2 onto itself
    // would keep close-on-exec set.
    if (theirs.Get() <= STDERR_FILENO) {
        theirs.Reset(::fcntl(theirs.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
        if (!theirs.Valid()) {
            error = "no descriptor: " + ErrnoText(errno);
            return {};
        }
    }
    SpawnSetup setup;
    if (const int rc = setup.Prepare(theirs.Get()); rc != 0) {
        error = "cannot prepare the start: " + ErrnoText(rc);
        return {};
    }
    // The arguments form the whole argv, so the first entry is the name the child sees for itself.
    // The pointers borrow from arguments, which outlives the spawn call.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), setup.Actions(), setup.Attributes(),
                                 argv.data(), environ);
    if (rc != 0) {
        // posix_spawn returns its error number instead of setting errno.
        error = ErrnoText(rc);
        return {};
    }
    return ChildProcess(pid, std::move(mine));
}

bool ChildProcess::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a vanished child into an EPIPE error, where SIGPIPE could end this
        // process. A send may take only part: with 4 of 10 bytes accepted, the loop goes on with
        // the other 6.
        const ssize_t n = ::send(channel_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Only the sending direction closes: the child reads end of input, while its remaining output can
// still be read.
void ChildProcess::EndInput() {
    ::shutdown(channel_.Get(), SHUT_WR);
}

ChildProcess::ReadStatus ChildProcess::Read(char* buffer, std::size_t size,
                                            std::chrono::milliseconds timeout, std::size_t& got) {
    got = 0;
    pollfd waiting{channel_.Get(), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    // A signal counts as a time-out, so TimedOut may come before the full time has passed.
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
        return ReadStatus::TimedOut;
    }
    if (ready < 0) {
        return ReadStatus::Failed;
    }
    // size must be above 0, since a result of 0 is taken as the end of the stream.
    const ssize_t n = ::recv(channel_.Get(), buffer, size, 0);
    if (n > 0) {
        got = static_cast<std::size_t>(n);
        return ReadStatus::Data;
    }
    if (n == 0 || errno == ECONNRESET) {
        return ReadStatus::Closed;
    }
    return errno == EINTR || errno == EAGAIN ? ReadStatus::TimedOut : ReadStatus::Failed;
}

void ChildProcess::Kill() {
    if (pid_ > 0) {
        // Not reaped yet, so the id cannot have gone to another process.
        ::kill(pid_, SIGKILL);
        // Wait sets pid_ to -1, so a second Kill, or the destructor after it, sends no signal.
        Wait();
    }
    channel_.Reset();
}

// Blocks until the child exits and returns the raw wait status, which ExitedWithSuccess and
// WaitStatusText decode: exit code 3 arrives as 768 on Linux. -1 means there was nothing to
// collect.
int ChildProcess::Wait() {
    if (pid_ <= 0) {
        return -1;
    }
    int status = 0;
    pid_t done = -1;
    do {
        done = ::waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    pid_ = -1;
    return done < 0 ? -1 : status;
}

bool ExitedWithSuccess(int status) {
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string WaitStatusText(int status) {
    if (status < 0) {
        return "no exit status";
    }
    if (WIFEXITED(status)) {
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "wait status " + std::to_string(status);
}

}  // namespace pointrix
