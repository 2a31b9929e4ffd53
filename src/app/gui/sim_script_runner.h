// Plays a --sim-script into the window's first simulated mouse on the UI
// thread, one step after the other, waits as the script says.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

#include "device/sim/sim_script.h"

namespace pointrix::gui {

class SimScriptRunner final : public QObject {
  public:
    // nullptr (error set) when the file cannot be read or is no script.
    static std::unique_ptr<SimScriptRunner> Load(const std::string& file,
                                                 device::SimulatedHotplug& hotplug,
                                                 std::shared_ptr<device::SimulatedMouse> mouse,
                                                 std::string* error);
    // The first step runs once the event loop runs.
    void Start();

  private:
    SimScriptRunner(device::SimScript script, device::SimulatedHotplug& hotplug,
                    std::shared_ptr<device::SimulatedMouse> mouse);
    void Next();

    device::SimScript script_;
    device::SimScriptPlayer player_;
    std::size_t next_ = 0;
    QTimer timer_;
};

}  // namespace pointrix::gui
