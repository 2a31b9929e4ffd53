#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulated_hotplug.h"

namespace pointrix::device {

// One line of a simulator script:
//   wait MS | link | unlink | battery LEVEL CHARGING | dpi-stage STAGE [COUNT]
//   | unplug | plug | fail-writes on|off
// Blank lines and lines starting with '#' are skipped. STAGE counts from 1.
struct SimScriptStep {
    enum class Kind { kWait, kLink, kUnlink, kBattery, kDpiStage, kUnplug, kPlug, kFailWrites };
    Kind kind = Kind::kWait;
    int first = 0;   // wait: ms; battery: level; dpi-stage: stage; fail-writes: 1 on
    int second = 0;  // battery: charging; dpi-stage: count, 0 = keep the mouse's
    int line = 0;
    bool operator==(const SimScriptStep&) const = default;
};

struct SimScript {
    std::vector<SimScriptStep> steps;
    std::string error;  // "line N: ..." when the text is not a script
};
SimScript ParseSimScript(const std::string& text);

// Plays steps into one simulated mouse; plug and unplug go through the
// hot-plug simulation, so they raise the events a real device would.
class SimScriptPlayer {
  public:
    SimScriptPlayer(SimulatedHotplug& hotplug, std::shared_ptr<SimulatedMouse> mouse)
        : hotplug_(hotplug), mouse_(std::move(mouse)) {}

    // Applies one step other than a wait; the text says what was done.
    std::string Apply(const SimScriptStep& step);
    const std::shared_ptr<SimulatedMouse>& Mouse() const { return mouse_; }

  private:
    SimulatedHotplug& hotplug_;
    std::shared_ptr<SimulatedMouse> mouse_;
    bool plugged_ = true;
};

}  // namespace pointrix::device
