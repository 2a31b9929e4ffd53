// A 64 KiB firmware image sent to the simulated mouse: our whole path (registry, packets,
// the simulator's checks) as a multiple of building the same packets bare, and the time the
// protocol's own pauses impose on a transfer against the time one takes with them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "device/protocol/upgrade_packets.h"
#include "device/sim/simulator_backend.h"
#include "update/firmware_upgrade.h"

namespace {

using namespace pointrix::device;
using pointrix::ConnectionMode;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kImageLength = 64 * 1024;
// The two 10 ms pauses after the first two full packets; every write that succeeds adds none.
constexpr double kProtocolFloorMs = 2 * 10.0;

const std::vector<std::uint8_t> kImage = BuildSimulatedFirmwareImage(0x0201, kImageLength);

void BuildAllPackets() {
    for (std::size_t k = 0; k < ImagePacketCount(kImage.size()); ++k) {
        benchmark::DoNotOptimize(BuildImagePacket(kImage, k));
    }
}

double BareBuildNanoseconds() {
    constexpr int kRounds = 200;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        BuildAllPackets();
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return elapsed.count() / kRounds;
}

// A registry with one simulated mouse and its upgrade interface open.
struct Rig {
    std::shared_ptr<SimulatorBackend> backend = std::make_shared<SimulatorBackend>();
    std::shared_ptr<SimulatedMouse> mouse;
    DeviceManager devices{backend};

    Rig() {
        SimulatedModel model;
        model.devId = "BN01";
        model.productId = 0x0001;
        mouse = backend->AddMouse(model, ConnectionMode::kCable);
        mouse->SetReplyDelay(std::chrono::milliseconds(0));
        devices.SetSupportedModels(
            {{0x1209, 0x0001, "Bench", 301, ConnectionMode::kCable, "BN01"}});
        devices.SetRetryPause(0);
        devices.Refresh();
        devices.SetSelectedModel(301);
    }
    bool Open() { return devices.OpenUpgradeInterface(0x1209, 0x0001); }
};

// Baseline of the ratio: the packets of the image, built and nothing else.
void BM_BuildImagePackets(benchmark::State& state) {
    for (auto _ : state) {
        BuildAllPackets();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageLength));
}

void BM_SendImageNoPauses(benchmark::State& state) {
    Rig rig;
    if (!rig.Open()) {
        state.SkipWithError("no upgrade interface");
        return;
    }
    FirmwareUpgrade upgrade(rig.devices, {});
    upgrade.SetPauseHook([](int) {});
    const double bare = BareBuildNanoseconds();
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!upgrade.SendImage(kImage).Succeeded()) {
            state.SkipWithError("the simulated mouse did not take the image");
            break;
        }
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    if (rig.mouse->UpgradeReport().status != SimUpgradeStatus::kInstalled) {
        state.SkipWithError("the simulated mouse found the image bad");
    }
    const double perImage = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["bare_ns"] = bare;
    state.counters["ratio_to_bare"] = perImage / bare;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageLength));
}

void BM_SendImageWithProtocolPauses(benchmark::State& state) {
    Rig rig;
    if (!rig.Open()) {
        state.SkipWithError("no upgrade interface");
        return;
    }
    FirmwareUpgrade upgrade(rig.devices, {});  // the real pauses
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!upgrade.SendImage(kImage).Succeeded()) {
            state.SkipWithError("the simulated mouse did not take the image");
            break;
        }
    }
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    const double perImage = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = kProtocolFloorMs;
    state.counters["ours_ms"] = perImage;
    state.counters["ratio_to_floor"] = perImage / kProtocolFloorMs;
}

BENCHMARK(BM_BuildImagePackets);
BENCHMARK(BM_SendImageNoPauses);
BENCHMARK(BM_SendImageWithProtocolPauses)->UseRealTime()->Iterations(50);

}  // namespace
