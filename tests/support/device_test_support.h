#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/device_manager.h"
#include "device/sim/simulator_backend.h"

namespace pointrix::test {

// Two invented models, each with a cable and a receiver connection.
inline constexpr std::uint16_t kVendor = 0x1209;
inline constexpr std::uint16_t kAlphaCable = 0x0001;
inline constexpr std::uint16_t kAlphaReceiver = 0x0002;
inline constexpr std::uint16_t kBetaCable = 0x0003;
inline constexpr int kAlphaModel = 201;
inline constexpr int kBetaModel = 202;

std::vector<device::SupportedModel> TestCatalog();
device::SimulatedModel AlphaModel(std::uint16_t productId);
device::SimulatedModel BetaModel();

// frame bytes as "00 02 00 01 ..." for readable expectations
std::string Hex(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values, std::size_t length);

// A registry over a simulator with zero reply delays.
struct SimulatedRig {
    std::shared_ptr<device::SimulatorBackend> backend =
        std::make_shared<device::SimulatorBackend>();
    device::DeviceManager devices{backend};

    std::shared_ptr<device::SimulatedMouse> Add(const device::SimulatedModel& model,
                                                ConnectionMode mode);
    // Catalog, refresh, select the model.
    void Start(int selectedModel);
};

}  // namespace pointrix::test
