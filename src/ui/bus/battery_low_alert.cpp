/*
 * Latches the low-battery notice, so readings of 15, 14, 18 and 15 without charging raise it once.
 */
#include "ui/bus/battery_low_alert.h"

namespace pointrix::bus {

bool BatteryLowAlert::Update(int level, bool charging) {
    if (level < 0) {
        return false;
    }
    if (level > kRearmLevel) {
        armed_ = true;
        return false;
    }
    if (!armed_ || charging || level > kLowLevel) {
        return false;
    }
    armed_ = false;
    return true;
}

}  // namespace pointrix::bus
