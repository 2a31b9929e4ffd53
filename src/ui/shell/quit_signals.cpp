/*
 * Turns termination signals into an ordinary callback on the event loop. OnSignal writes a byte to
 * one end of a socket pair, and the notifier on the other end drains it and calls onQuit_.
 */
#include "ui/shell/quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace pointrix::gui {

namespace {
// The handler may only write to a descriptor; the pair is process-wide, as signals are.
int g_signalFds[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // The descriptors do not block, so a full buffer drops the byte instead of hanging the
    // handler; errno is restored for the interrupted code.
    [[maybe_unused]] const ssize_t n = write(g_signalFds[0], &byte, 1);
    errno = saved;
}
}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
    // The pair stays open after the destructor, so a later object reuses it.
    if (g_signalFds[0] < 0 &&
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalFds) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(g_signalFds[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        char buffer[16];
        while (read(g_signalFds[1], buffer, sizeof buffer) > 0) {
        }
        if (onQuit_) {
            onQuit_();
        }
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(sig, &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace pointrix::gui
