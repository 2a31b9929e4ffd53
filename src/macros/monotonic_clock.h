#pragma once

#include <cstdint>

namespace pointrix::macros {

// Milliseconds from a clock that never goes back; the origin is arbitrary.
class MonotonicClock {
  public:
    virtual ~MonotonicClock() = default;
    virtual std::uint64_t NowMs() const = 0;
};

class SteadyMillisecondClock final : public MonotonicClock {
  public:
    std::uint64_t NowMs() const override;
};

}  // namespace pointrix::macros
