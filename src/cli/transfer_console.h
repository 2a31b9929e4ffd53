#pragma once

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/unique_fd.h"
#include "update/http_client.h"

namespace pointrix::cli {

// A bar on stderr while it is a terminal; silent otherwise.
class ProgressBar {
  public:
    explicit ProgressBar(std::string label)
        : label_(std::move(label)), enabled_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() { Finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(int percent) {
        percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        // Drawn again only when the text changes: a transfer reports
        // progress far more often than the bar can show it.
        if (!enabled_ || (shown_ && percent == lastPercent_)) {
            return;
        }
        lastPercent_ = percent;
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), percent);
        std::fflush(stderr);
        shown_ = true;
    }
    void Finish() {
        if (shown_) {
            std::fputc('\n', stderr);
            shown_ = false;
        }
    }

  private:
    std::string label_;
    bool enabled_;
    bool shown_ = false;
    int lastPercent_ = -1;
};

// Turns Ctrl+C (and a polite kill) into a stop of the running transfer, so no half-written
// file is left behind. Lives for one command; the signals are blocked while it does. While
// `notNow` gives a text, a signal stops nothing and that text goes to stderr instead.
class InterruptToStop {
  public:
    explicit InterruptToStop(update::HttpTransfer& transfer,
                             std::function<std::string()> notNow = {})
        : transfer_(transfer), notNow_(std::move(notNow)) {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        blocked_ = pthread_sigmask(SIG_BLOCK, &set_, &previous_) == 0;
        signals_.Reset(::signalfd(-1, &set_, SFD_CLOEXEC));
        done_.Reset(::eventfd(0, EFD_CLOEXEC));
        if (blocked_ && signals_.Valid() && done_.Valid()) {
            watcher_ = std::thread([this] { Watch(); });
        }
    }
    ~InterruptToStop() {
        // Ends the watcher's wait at once.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(done_.Get(), &one, sizeof one);
        if (watcher_.joinable()) {
            watcher_.join();
        }
        if (blocked_) {
            pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        }
    }
    InterruptToStop(const InterruptToStop&) = delete;
    InterruptToStop& operator=(const InterruptToStop&) = delete;

    bool Interrupted() const { return interrupted_.load(); }

  private:
    void Watch() {
        while (true) {
            pollfd fds[2] = {{signals_.Get(), POLLIN, 0}, {done_.Get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                return;
            }
            signalfd_siginfo info{};
            if ((fds[0].revents & POLLIN) == 0 ||
                ::read(signals_.Get(), &info, sizeof info) != sizeof info) {
                continue;
            }
            if (const std::string why = notNow_ ? notNow_() : std::string(); !why.empty()) {
                // On a line of its own, also when a progress bar is drawn.
                const std::string line = "\n" + why + "\n";
                std::fwrite(line.data(), 1, line.size(), stderr);
                std::fflush(stderr);
                continue;
            }
            interrupted_.store(true);
            transfer_.Stop();
        }
    }

    update::HttpTransfer& transfer_;
    std::function<std::string()> notNow_;
    sigset_t set_{};
    sigset_t previous_{};
    bool blocked_ = false;
    UniqueFd signals_;
    UniqueFd done_;
    std::atomic<bool> interrupted_{false};
    std::thread watcher_;
};

}  // namespace pointrix::cli
