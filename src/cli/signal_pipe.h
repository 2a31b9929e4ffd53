#pragma once

#include <signal.h>

#include "platform/unique_fd.h"

namespace pointrix::cli {

// SIGINT and SIGTERM become a readable descriptor for a poll loop while this
// lives; the previous handlers come back afterwards. One at a time.
class SignalPipe {
  public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;
    int Fd() const { return read_.Get(); }

  private:
    UniqueFd read_;
    UniqueFd write_;
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

}  // namespace pointrix::cli
