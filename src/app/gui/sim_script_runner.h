// --sim-script in the window: plays a simulator script into the first
// simulated mouse on the UI thread, so unplugging, relinking and battery
// changes show in the window as they would with a real mouse.
#pragma once

#include <QTimer>

#include <cstddef>
#include <memory>

#include "device/sim/sim_script.h"

namespace pointrix::gui {

class SimScriptRunner {
  public:
    SimScriptRunner(device::SimScript script, device::SimulatedHotplug& plugs,
                    std::shared_ptr<device::SimulatedMouse> mouse);
    // Applies the steps up to the first wait, then each later one when due.
    void Start();
    bool Finished() const { return next_ >= script_.steps.size() && !timer_.isActive(); }

  private:
    void RunDue();

    device::SimScript script_;
    device::SimScriptPlayer player_;
    std::size_t next_ = 0;
    QTimer timer_;
};

}  // namespace pointrix::gui
