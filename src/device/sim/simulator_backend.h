#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/hid_backend.h"
#include "simulated_mouse.h"

namespace pointrix::device {

// The built-in mouse simulator behind the same interface as real devices.
// Each added mouse presents its configuration interface (usage page 0x0001,
// usage 0x0000) and its upgrade interface (usage page 0xFFEF).
class SimulatorBackend final : public HidBackend {
  public:
    SimulatorBackend();

    std::shared_ptr<SimulatedMouse> AddMouse(const SimulatedModel& model, ConnectionMode mode);
    std::vector<std::shared_ptr<SimulatedMouse>> Mice() const;

    // Keeps the mice's memory in a file: entries found there replace the
    // factory state, and every change is written back, over what another
    // process may have written meanwhile only where this one changed
    // something. A missing file or entry is created from the current state;
    // a file that cannot be read gives an error and is left as it is.
    bool UseStateFile(const std::string& path, std::string* error);
    bool SaveState(std::string* error) const;

    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidHandle> Open(const std::string& path, std::string* error) override;

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

// The state file: one entry per mouse, keyed by identifiers, identity and
// connection. Entries of mice not simulated in this run are kept.
using SimulatorState = std::map<std::string, MouseMemory>;
std::string SimulatedMouseKey(const SimulatedMouse& mouse);
std::string FormatSimulatorState(const SimulatorState& state);
// False (and state untouched) when the text is not a complete state file.
bool ParseSimulatorState(const std::string& text, SimulatorState* state, std::string* error);

}  // namespace pointrix::device
