/*
 * Starts child programs with their output captured, and builds on them a private X session with an
 * optional window manager. A child's stdout goes through a pipe into a line buffer, while its exit
 * status is collected once and remembered, so later calls do not wait for a process that is gone.
 * The session first learns the display number from the server, then connects, then starts the
 * manager and waits for its root window properties. A failure on that path leaves an error text,
 * and the calls that need the display check for it.
 */
#include "support/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace pointrix::test {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // Never below zero, because poll() takes a negative timeout as "wait forever".
    return static_cast<int>(std::max<long long>(0, left.count()));
}

std::filesystem::path ErrorFileFor(pid_t self, int serial) {
    return std::filesystem::temp_directory_path() /
           ("pointrix-child-" + std::to_string(self) + "-" + std::to_string(serial) + ".err");
}

}  // namespace

TestProgram::TestProgram(const std::filesystem::path& program, std::vector<std::string> argv,
                         const std::vector<std::string>& extraEnv) {
    static int serial = 0;
    // The process id keeps parallel test processes apart and the serial keeps the children of one
    // process apart.
    errFile_ = ErrorFileFor(getpid(), ++serial);
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of other children. The dup2 copy at descriptor 1
    // loses that flag, so this child still gets its stdout.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> args;
    for (auto& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        envStore.emplace_back(*e);
    }
    for (const auto& entry : extraEnv) {
        // The name is compared with its "=", so "DISPLAY=:7" replaces DISPLAY but leaves a
        // variable such as DISPLAY_NUMBER alone. Entries have the form NAME=value.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(envStore, [&](const std::string& e) { return e.starts_with(name); });
        envStore.push_back(entry);
    }
    std::vector<char*> envp;
    // The pointers are taken only after the last change to envStore, since growing or erasing
    // would move the strings they point into.
    for (auto& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never see the end of the output
    // after the child exits.
    close(pipeFds[1]);
    out_ = pipeFds[0];
}

TestProgram::~TestProgram() {
    // A stored status means the child is already reaped and its process id may belong to another
    // process, so no signal is sent then.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGTERM);
        // Wait also returns -1 for a child that SIGTERM ended, so status_ decides whether SIGKILL
        // is still needed.
        if (Wait(std::chrono::milliseconds(3000)) == -1 && !status_) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    if (out_ >= 0) {
        close(out_);
    }
    std::error_code ec;
    std::filesystem::remove(errFile_, ec);
}

std::optional<std::string> TestProgram::ReadLine(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        // Buffered lines are served before the pipe is asked, so one read that brought three lines
        // answers three calls, even after the output has ended. An unfinished last line stays in
        // the buffer for ReadToEnd.
        if (const auto cut = buffered_.find('\n'); cut != std::string::npos) {
            std::string line = buffered_.substr(0, cut);
            buffered_.erase(0, cut + 1);
            return line;
        }
        if (out_ < 0) {
            return std::nullopt;
        }
        pollfd fd{out_, POLLIN, 0};
        if (poll(&fd, 1, MillisecondsLeft(end)) <= 0) {
            return std::nullopt;
        }
        std::array<char, 4096> buf{};
        const ssize_t n = read(out_, buf.data(), buf.size());
        if (n <= 0) {
            close(out_);
            out_ = -1;
            continue;
        }
        buffered_.append(buf.data(), static_cast<std::size_t>(n));
    }
}

std::string TestProgram::ReadToEnd(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    std::string all;
    // One deadline covers the whole loop: each call gets just the time that is left.
    while (const auto line = ReadLine(std::chrono::milliseconds(MillisecondsLeft(end)))) {
        all += *line + "\n";
    }
    all += buffered_;
    buffered_.clear();
    return all;
}

int TestProgram::Wait(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (pid_ > 0 && !status_) {
        int status = 0;
        // Does not block, so the limit can be checked every 10 ms. With a limit of 0 the child is
        // still looked at once.
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = status;
            break;
        }
        if (r < 0 || Clock::now() >= end) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal gives -1 as well, although its status is stored.
    return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

std::string TestProgram::ErrorOutput() const {
    std::ifstream in(errFile_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- XSession

struct XSession::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t active = 0;
    xcb_atom_t check = 0;
    xcb_atom_t clients = 0;
};

namespace {

xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

std::uint32_t WindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    // Offset and length count 4-byte units, so this asks for the first 32-bit value. A missing
    // property or one of another type gives 0.
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::uint32_t value = 0;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
    }
    std::free(reply);
    return value;
}

bool HasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    // The type tells whether the property exists, so an empty list counts as present.
    const bool has = reply != nullptr && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return has;
}

}  // namespace

XSession::XSession(bool windowManager) {
    // Xvfb picks a free display and names it on this pipe once it listens.
    int ready[2];
    // Plain pipe() without close-on-exec, because Xvfb must inherit the write end under the number
    // given to -displayfd.
    if (pipe(ready) != 0) {
        error_ = "no pipe";
        return;
    }
    server_.emplace("/usr/bin/Xvfb",
                    std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]),
                                             "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    // With this copy closed, the read below sees the end of the pipe if Xvfb exits without naming
    // a display.
    close(ready[1]);
    std::string number;
    pollfd fd{ready[0], POLLIN, 0};
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && poll(&fd, 1, MillisecondsLeft(end)) > 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1) {
            break;
        }
        number.push_back(c);
    }
    close(ready[0]);
    if (!server_->started() || number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start: " + server_->ErrorOutput();
        return;
    }
    // Drops the newline that ended the loop: "7\n" becomes display ":7".
    number.pop_back();
    display_ = ":" + number;
    x_ = new Connection;
    x_->c = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(x_->c) != 0) {
        error_ = "cannot connect to " + display_;
        return;
    }
    x_->root = xcb_setup_roots_iterator(xcb_get_setup(x_->c)).data->root;
    x_->active = Intern(x_->c, "_NET_ACTIVE_WINDOW");
    x_->check = Intern(x_->c, "_NET_SUPPORTING_WM_CHECK");
    x_->clients = Intern(x_->c, "_NET_CLIENT_LIST");
    if (!windowManager) {
        return;
    }
    manager_.emplace("/usr/bin/openbox", std::vector<std::string>{"openbox", "--sm-disable"},
                     std::vector<std::string>{DisplayEnv()});
    const auto wmEnd = Clock::now() + std::chrono::seconds(20);
    // Its list of managed windows comes at the end of its start-up.
    while (WindowProperty(x_->c, x_->root, x_->check) == 0 ||
           !HasProperty(x_->c, x_->root, x_->clients)) {
        // A zero limit only asks whether openbox has exited, so an early exit is reported without
        // using up the 20 seconds.
        if (Clock::now() >= wmEnd || manager_->Wait(std::chrono::milliseconds(0)) != -1) {
            error_ = "openbox did not come up: " + manager_->ErrorOutput();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

XSession::~XSession() {
    if (x_ != nullptr) {
        if (x_->c != nullptr) {
            // The connection goes before the manager, and the manager before the server that both
            // of them use.
            xcb_disconnect(x_->c);
        }
        delete x_;
    }
    manager_.reset();
    server_.reset();
}

bool XSession::Activate(std::uint32_t window) {
    if (!ok()) {
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x_->active;
    event.data.data32[0] = 2;  // from a pager: no focus-stealing guard
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The request goes to the root window with the substructure masks, where a window manager
    // listens; event.window names the window meant.
    xcb_send_event(x_->c, 0, x_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Success says only that the request was sent. WaitActive tells whether the manager acted on
    // it.
    return xcb_flush(x_->c) > 0;
}

std::uint32_t XSession::ActiveWindow() {
    return ok() ? WindowProperty(x_->c, x_->root, x_->active) : 0;
}

bool XSession::WaitActive(std::uint32_t window, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (ActiveWindow() != window) {
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::filesystem::path TestWindowProgram() {
    return POINTRIX_TEST_WINDOW;
}

}  // namespace pointrix::test
