#include "monotonic_clock.h"

#include <chrono>

namespace pointrix::macros {

std::uint64_t SteadyMillisecondClock::NowMs() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace pointrix::macros
