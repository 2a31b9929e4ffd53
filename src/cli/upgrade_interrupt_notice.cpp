/*
 * Words the answer to a signal during a firmware upgrade from the progress seen so far. Progress
 * and WhyNotNow run on different threads and share nothing but atomics, so the order of stores and
 * loads matters.
 */
#include "upgrade_interrupt_notice.h"

#include "update/firmware_upgrade.h"

namespace pointrix::cli {

std::int64_t UpgradeInterruptNotice::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

void UpgradeInterruptNotice::Progress(int percent, int textNumber) {
    // Every text after the preparing one comes after the download.
    if (textNumber != device::kTextUpgradePreparing) {
        downloading_.store(false);
    }
    percent_.store(percent);
    // Records the first transfer report and nothing later. The time is stored before the
    // percentage, so a reader that sees a start of 0 or more also finds its time set.
    if (textNumber == device::kTextUpgradeProgress && sendStartPercent_.load() < 0) {
        sendStartMs_.store(NowMs());
        sendStartPercent_.store(percent);
    }
}

std::string UpgradeInterruptNotice::WhyNotNow() const {
    if (downloading_.load()) {
        return {};
    }
    std::string text =
        "firmware: the upgrade is not stopped: a mouse left half-written may not start again.";
    const int start = sendStartPercent_.load();
    const int now = percent_.load();
    if (start < 0) {
        return text +
               " The image is about to go to the mouse; pointrixctl ends when the "
               "upgrade has finished.";
    }
    const std::int64_t elapsed = NowMs() - sendStartMs_.load();
    // Appended piece by piece: " " + std::to_string(...) prepends to a temporary, which trips
    // GCC 12's false -Wrestrict in an optimised build.
    text.append(" ").append(std::to_string(now)).append("% done");
    // Needs progress since the start, which also keeps the divisor above zero. From 20% to 60% in
    // 8000 ms leaves 8000 * 40 / 40 = 8000 ms, shown as 9 s; the added second avoids "0 s".
    if (now > start && now < 100 && elapsed > 0) {
        const std::int64_t leftMs = elapsed * (100 - now) / (now - start);
        text.append(", about ").append(std::to_string(leftMs / 1000 + 1)).append(" s more");
    }
    return text + "; pointrixctl ends when the upgrade has finished, then the mouse restarts.";
}

}  // namespace pointrix::cli
