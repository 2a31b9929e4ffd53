#pragma once

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "device/device_operations.h"
#include "store/settings_database.h"

namespace pointrix::macros {

// The editor's too-long text (TooLongForTheMouseText) of each macro the
// buttons were left out for, once per macro, one a line.
std::string TooLongForTheMouseText(std::span<const device::OversizedMacroButton> leftOut);

// Tells the user when a full write of a profile leaves out buttons whose
// macros are longer than the mouse takes. A write the user asked for is
// always told; an automatic one (the profile following the window in front)
// only when that profile's left-out buttons differ from what was told last,
// so switching back and forth does not ask again each time.
class LeftOutButtonsNotice {
  public:
    enum class Write { kByHand, kAutomatic };

    // The text to show for a full write of the model's profile now; empty
    // when every button goes out, or when an automatic write would tell the
    // same again.
    std::string Next(const store::SettingsDatabase& db, const std::string& model, int profile,
                     Write how);

  private:
    std::map<std::pair<std::string, int>, std::vector<device::OversizedMacroButton>> told_;
};

}  // namespace pointrix::macros
