/*
 * Plays script steps in a loop on the Qt event loop until a wait step arms the single-shot timer;
 * its timeout enters the same loop again.
 */
#include "app/gui/sim_script_runner.h"

#include <string>
#include <utility>

#include "platform/trace.h"

namespace pointrix::gui {

SimScriptRunner::SimScriptRunner(device::SimScript script, device::SimulatedHotplug& plugs,
                                 std::shared_ptr<device::SimulatedMouse> mouse)
    : script_(std::move(script)), player_(plugs, std::move(mouse)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { RunDue(); });
}

void SimScriptRunner::Start() {
    next_ = 0;
    RunDue();
}

void SimScriptRunner::RunDue() {
    while (next_ < script_.steps.size()) {
        // The index moves on before the step is handled, so the timeout after a wait resumes
        // behind it.
        const device::SimScriptStep& step = script_.steps[next_++];
        if (step.kind == device::SimScriptStep::Kind::kWait) {
            timer_.start(step.first);
            return;
        }
        Trace(TraceLevel::Info,
              "sim-script line " + std::to_string(step.line) + ": " + player_.Apply(step));
    }
}

}  // namespace pointrix::gui
