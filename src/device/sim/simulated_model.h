#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/connection_mode.h"
#include "device/protocol/setting_values.h"

namespace pointrix::device {

// What a simulated mouse is: its identifiers, what it reports about itself
// and the settings it holds when new.
struct SimulatedModel {
    std::string name;   // product string of its interfaces
    std::string devId;  // identity reported in the device information
    std::uint16_t vendorId = 0x1209;
    std::uint16_t productId = 0;  // of the connection being simulated
    std::uint16_t releaseNumber = 0x0100;
    int sensorCode = 4;
    int rateCapability = 0x10;
    int batteryLevel = 90;
    int chargingState = 0;
    std::array<std::uint8_t, 2> receiverVersion{0x01, 0x07};
    bool upgradeInterface = true;  // false: only the configuration interface is there

    // Factory settings.
    DpiStages dpi{1, 6, {800, 1600, 2400, 3200, 6400, 8000}};
    DpiColours dpiColours{{0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00}};
    int reportRate = 2;
    SensorOptions sensor{1, 0};
    PowerOptions power{1, 1, 1, 8};
    LightingRow lighting{3, 3, 2, {0x0000FF, 0, 0, 0, 0, 0, 0}};
    // Functions differing from the button map's factory block.
    std::vector<ButtonRow> buttons;
};

}  // namespace pointrix::device
