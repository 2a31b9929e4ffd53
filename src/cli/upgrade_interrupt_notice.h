// What Ctrl+C during `firmware upgrade` says. A download may still be
// stopped; once the image is on its way to the mouse the upgrade runs to
// its end, since a mouse left half-written may not start again, and the
// user is told so with the time the rest should take.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace pointrix::cli {

class UpgradeInterruptNotice {
  public:
    explicit UpgradeInterruptNotice(bool startsWithDownload) : downloading_(startsWithDownload) {}

    // From the upgrade's progress hook (its thread).
    void Progress(int percent, int textNumber);
    // From the signal watcher: empty while a stop is still safe.
    std::string WhyNotNow() const;

  private:
    using Clock = std::chrono::steady_clock;
    static std::int64_t NowMs();

    std::atomic<bool> downloading_;
    std::atomic<int> percent_{0};
    // The first percentage of the image transfer and when it came.
    std::atomic<int> sendStartPercent_{-1};
    std::atomic<std::int64_t> sendStartMs_{0};
};

}  // namespace pointrix::cli
