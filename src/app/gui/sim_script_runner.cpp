#include "app/gui/sim_script_runner.h"

#include <fstream>
#include <sstream>

#include "platform/trace.h"

namespace pointrix::gui {

std::unique_ptr<SimScriptRunner> SimScriptRunner::Load(
    const std::string& file, device::SimulatedHotplug& hotplug,
    std::shared_ptr<device::SimulatedMouse> mouse, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "--sim-script: cannot read " + file;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    device::SimScript script = device::ParseSimScript(text.str());
    if (!script.error.empty()) {
        *error = "--sim-script " + file + ": " + script.error;
        return nullptr;
    }
    return std::unique_ptr<SimScriptRunner>(
        new SimScriptRunner(std::move(script), hotplug, std::move(mouse)));
}

SimScriptRunner::SimScriptRunner(device::SimScript script, device::SimulatedHotplug& hotplug,
                                 std::shared_ptr<device::SimulatedMouse> mouse)
    : script_(std::move(script)), player_(hotplug, std::move(mouse)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Next(); });
}

void SimScriptRunner::Start() {
    timer_.start(0);
}

void SimScriptRunner::Next() {
    while (next_ < script_.steps.size()) {
        const device::SimScriptStep& step = script_.steps[next_++];
        if (step.kind == device::SimScriptStep::Kind::kWait) {
            timer_.start(step.first);
            return;
        }
        Trace(TraceLevel::Debug,
              "script line " + std::to_string(step.line) + ": " + player_.Apply(step));
    }
}

}  // namespace pointrix::gui
