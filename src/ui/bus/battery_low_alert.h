// When a wireless mouse's battery deserves a notice: once when it falls to
// 15 % or below while not charging, and again only after a reading above
// 20 % (it was charged in between).
#pragma once

namespace pointrix::bus {

class BatteryLowAlert {
  public:
    static constexpr int kLowLevel = 15;
    static constexpr int kRearmLevel = 20;

    // One battery reading (level 0-100, or below 0 when not known); true
    // when this reading raises the notice.
    bool Update(int level, bool charging);

  private:
    bool armed_ = true;
};

}  // namespace pointrix::bus
