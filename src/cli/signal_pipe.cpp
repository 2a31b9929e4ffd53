/*
 * Turns SIGINT and SIGTERM into bytes in a pipe, since a signal handler may safely do little more
 * than call write.
 */
#include "signal_pipe.h"

#include <unistd.h>

namespace pointrix::cli {

namespace {

// The write end a signal handler may reach; -1 while no pipe lives.
int gSignalPipe = -1;

void OnSignal(int) {
    if (gSignalPipe >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto n = write(gSignalPipe, &byte, 1);
    }
}

}  // namespace

SignalPipe::SignalPipe() {
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) {
        return;
    }
    read_.Reset(fds[0]);
    write_.Reset(fds[1]);
    // Set before the handlers are installed, so that the first signal already finds the pipe.
    gSignalPipe = fds[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
}

SignalPipe::~SignalPipe() {
    // The old handlers return before the members close the pipe. If pipe failed, none were
    // replaced and there is nothing to restore.
    if (write_.Valid()) {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        gSignalPipe = -1;
    }
}

}  // namespace pointrix::cli
