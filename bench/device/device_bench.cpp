// Frame building and decoding per operation, and a full write of every
// settings group through the registry and the simulator (replies without
// delay) as a multiple of building the same frames bare: the cost of our
// own layers.
#include <benchmark/benchmark.h>

#include <chrono>

#include "device/device_operations.h"
#include "device/protocol/command_codes.h"
#include "device/sim/simulator_backend.h"

namespace {

using namespace pointrix::device;
using pointrix::ConnectionMode;

const SensorContext kSensor{17, LookupSensorLimits(17, SensorTableVariant::kRefresh)};

DeviceSettings Sample() {
    DeviceSettings s;
    s.buttons = {{1, 3, 4, 0, 0, {}}, {2, 2, 0x04, 0x03, 0, {}}, {4, 5, 1, 0, 0, {}}};
    s.lighting = LightingRow{2, 4, 1, {1, 2, 3, 4, 5, 6, 7}};
    s.dpi = {2, 5, {400, 800, 1600, 3200, 6400, 12000}};
    s.dpiColours = {{255, 65280, 16711680, 0x20A3FF, 0xFFFFFF, 0}};
    s.reportRate = 3;
    s.sensor = {2, 8};
    s.power = {4, 0, 1, 6};
    return s;
}

// The frames of a full write, built and nothing else.
void BuildAllFrames(const DeviceSettings& s) {
    benchmark::DoNotOptimize(BuildButtonMapFrame(s.buttons));
    benchmark::DoNotOptimize(BuildLightingFrame(*s.lighting));
    benchmark::DoNotOptimize(BuildDpiStagesFrame(s.dpi, kSensor.sensorCode, kSensor.limits));
    benchmark::DoNotOptimize(BuildDpiColoursFrame(s.dpiColours));
    benchmark::DoNotOptimize(BuildReportRateFrame(s.reportRate));
    benchmark::DoNotOptimize(BuildSensorOptionsFrame(s.sensor));
    benchmark::DoNotOptimize(BuildPowerOptionsFrame(s.power));
}

template <typename F>
void Loop(benchmark::State& state, F f) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(f());
    }
}

const DeviceSettings kSample = Sample();

void BM_BuildButtonMap(benchmark::State& s) {
    Loop(s, [] { return BuildButtonMapFrame(kSample.buttons); });
}
void BM_BuildLighting(benchmark::State& s) {
    Loop(s, [] { return BuildLightingFrame(*kSample.lighting); });
}
void BM_BuildDpiStages(benchmark::State& s) {
    Loop(s, [] { return BuildDpiStagesFrame(kSample.dpi, kSensor.sensorCode, kSensor.limits); });
}
void BM_BuildDpiColours(benchmark::State& s) {
    Loop(s, [] { return BuildDpiColoursFrame(kSample.dpiColours); });
}
void BM_BuildReportRate(benchmark::State& s) {
    Loop(s, [] { return BuildReportRateFrame(3); });
}
void BM_BuildSensorOptions(benchmark::State& s) {
    Loop(s, [] { return BuildSensorOptionsFrame(kSample.sensor); });
}
void BM_BuildPowerOptions(benchmark::State& s) {
    Loop(s, [] { return BuildPowerOptionsFrame(kSample.power); });
}
void BM_BuildMacro20Entries(benchmark::State& s) {
    std::vector<MacroStep> steps;
    for (int i = 0; i < 20; ++i) {
        steps.push_back({i % 2 == 0 ? 2 : 1, i % 2 == 0 ? 0x41 + i : 15});
    }
    Loop(s, [&] { return BuildMacroFrames(3, EncodeMacro(steps)); });
}

// Replies as the simulated mouse gives them.
std::vector<std::uint8_t> ReplyFor(std::uint8_t code) {
    SimulatedModel model;
    model.devId = "BN01";
    model.sensorCode = 17;
    SimulatedMouse mouse(model, ConnectionMode::kCable);
    mouse.SetReplyDelay(std::chrono::milliseconds(0));
    mouse.HandleWrite(SimInterface::kConfiguration, BuildReadFrame(code).View());
    std::vector<std::uint8_t> reply(65, 0);
    const int n = mouse.HandleRead(SimInterface::kConfiguration, reply, 10);
    reply.erase(reply.begin());  // report number
    reply.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return reply;
}

void BM_DecodeDeviceInfo(benchmark::State& s) {
    const auto r = ReplyFor(kCmdDeviceInfo);
    Loop(s, [&] { return DecodeDeviceInfo(r); });
}
void BM_DecodeReportRate(benchmark::State& s) {
    const auto r = ReplyFor(kCmdReadReportRate);
    Loop(s, [&] { return DecodeReportRate(r); });
}
void BM_DecodeDpiStages(benchmark::State& s) {
    const auto r = ReplyFor(kCmdReadDpiStages);
    Loop(s, [&] { return DecodeDpiStages(r, 17); });
}
void BM_DecodeDpiColours(benchmark::State& s) {
    const auto r = ReplyFor(kCmdReadDpiColours);
    Loop(s, [&] { return DecodeDpiColours(r); });
}
void BM_DecodeLighting(benchmark::State& s) {
    const auto r = ReplyFor(kCmdReadLighting);
    Loop(s, [&] { return DecodeLightingState(r); });
}
void BM_DecodeSensorOptions(benchmark::State& s) {
    const auto r = ReplyFor(kCmdReadSensorOptions);
    Loop(s, [&] { return DecodeSensorOptions(r); });
}
void BM_DecodePowerOptions(benchmark::State& s) {
    const auto r = ReplyFor(kCmdReadPowerOptions);
    Loop(s, [&] { return DecodePowerOptions(r); });
}

// Baseline of the ratio: the bare frames of a full write.
void BM_BuildAllFrames(benchmark::State& state) {
    for (auto _ : state) {
        BuildAllFrames(kSample);
    }
}

double BareBuildNanoseconds() {
    constexpr int kRounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        BuildAllFrames(kSample);
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / kRounds;
}

void BM_WriteAllSettingsSimulated(benchmark::State& state) {
    auto backend = std::make_shared<SimulatorBackend>();
    SimulatedModel model;
    model.devId = "BN01";
    model.productId = 0x0001;
    model.sensorCode = 17;
    backend->AddMouse(model, ConnectionMode::kCable)->SetReplyDelay(std::chrono::milliseconds(0));
    DeviceManager devices(backend);
    devices.SetSupportedModels({{0x1209, 0x0001, "Bench", 301, ConnectionMode::kCable, "BN01"}});
    devices.Refresh();
    devices.SetSelectedModel(301);
    const double bare = BareBuildNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!WriteAllSettings(devices, kSample, true, kSensor)) {
            state.SkipWithError("the simulated mouse did not confirm");
            break;
        }
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    const double perWrite = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["bare_ns"] = bare;
    state.counters["ratio_to_bare"] = perWrite / bare;
}

BENCHMARK(BM_BuildButtonMap);
BENCHMARK(BM_BuildLighting);
BENCHMARK(BM_BuildDpiStages);
BENCHMARK(BM_BuildDpiColours);
BENCHMARK(BM_BuildReportRate);
BENCHMARK(BM_BuildSensorOptions);
BENCHMARK(BM_BuildPowerOptions);
BENCHMARK(BM_BuildMacro20Entries);
BENCHMARK(BM_DecodeDeviceInfo);
BENCHMARK(BM_DecodeReportRate);
BENCHMARK(BM_DecodeDpiStages);
BENCHMARK(BM_DecodeDpiColours);
BENCHMARK(BM_DecodeLighting);
BENCHMARK(BM_DecodeSensorOptions);
BENCHMARK(BM_DecodePowerOptions);
BENCHMARK(BM_BuildAllFrames);
BENCHMARK(BM_WriteAllSettingsSimulated);

}  // namespace
