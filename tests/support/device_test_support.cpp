/*
 * Builds the supported-model catalog, the simulated mice and the byte strings that device tests
 * share. A test adds mice to the rig and then calls Start, which makes the device manager look for
 * them and selects a model.
 */
#include "support/device_test_support.h"

#include "device/protocol/frames.h"

namespace pointrix::test {

using namespace device;

// Alpha is listed twice under one model number, once for each way to connect, so either product id
// leads to the same model. Beta has only its cable entry.
std::vector<SupportedModel> TestCatalog() {
    return {
        {kVendor, kAlphaCable, "Alpha", kAlphaModel, ConnectionMode::kCable, "AL01"},
        {kVendor, kAlphaReceiver, "Alpha", kAlphaModel, ConnectionMode::kReceiver, "AL01"},
        {kVendor, kBetaCable, "Beta", kBetaModel, ConnectionMode::kCable, "BE02"},
    };
}

SimulatedModel AlphaModel(std::uint16_t productId) {
    SimulatedModel model;
    model.name = "Pointrix Alpha";
    model.devId = "AL01";
    model.productId = productId;
    model.sensorCode = 17;
    model.rateCapability = 0x20;
    return model;
}

SimulatedModel BetaModel() {
    SimulatedModel model;
    model.name = "Pointrix Beta";
    model.devId = "BE02";
    model.productId = kBetaCable;
    model.sensorCode = 4;
    return model;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    return HexBytes(bytes);
}

// Pads with zeros up to length, so {1, 2} with length 4 gives 01 02 00 00. The length must be at
// least the number of values.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values, std::size_t length) {
    std::vector<std::uint8_t> bytes(length, 0);
    std::size_t i = 0;
    for (int v : values) {
        bytes[i++] = static_cast<std::uint8_t>(v);
    }
    return bytes;
}

std::shared_ptr<SimulatedMouse> SimulatedRig::Add(const SimulatedModel& model,
                                                  ConnectionMode mode) {
    auto mouse = backend->AddMouse(model, mode);
    mouse->SetReplyDelay(std::chrono::milliseconds(0));
    return mouse;
}

void SimulatedRig::Start(int selectedModel) {
    // The catalog is set before the refresh, so the search already knows which models are
    // supported.
    devices.SetSupportedModels(TestCatalog());
    devices.SetRetryPause(0);
    devices.Refresh();
    devices.SetSelectedModel(selectedModel);
}

}  // namespace pointrix::test
