// Any simulator state file (--sim-state): refused without touching the state it was to fill,
// or read to a state that writes back to a text reading to the same state.
#include <cstdint>
#include <string>

#include "device/sim/simulator_backend.h"
#include "fuzz_support.h"

using namespace pointrix::device;
using pointrix::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(pointrix::fuzz::AsText(data, size));
    SimulatorState state;
    state["kept"].macros[1] = {1, 2, 3};
    const SimulatorState before = state;
    std::string error;
    if (!ParseSimulatorState(text, &state, &error)) {
        Check(state == before, "a refused file changed the state");
        Check(!error.empty(), "a refusal without a reason");
        return 0;
    }
    SimulatorState again;
    Check(ParseSimulatorState(FormatSimulatorState(state), &again, &error),
          "a written state does not read back");
    Check(again == state, "a state changed on the way out and back");
    return 0;
}
