// What the device worker costs: CPU time over 5 s of wall time with no
// device (it should sleep on its queue) and with one simulated receiver
// whose mouse sends nothing (the 2 ms cycle and its 100 ms reads), each
// against a thread that only sleeps as long; and the time from queueing
// task 9 to the simulated mouse receiving the frame.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "device/protocol/command_codes.h"
#include "device/sim/simulator_backend.h"
#include "device/task_codes.h"
#include "localization/lan_text.h"
#include "worker/device_worker.h"
#include "worker/recording_device_view.h"

namespace {

using namespace std::chrono_literals;
using namespace pointrix;
using Clock = std::chrono::steady_clock;

constexpr auto kWindow = 5s;

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of a thread that sleeps for the window.
double SleepingThreadCpuMs() {
    double used = 0;
    std::thread sleeper([&] {
        const double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        std::this_thread::sleep_for(kWindow);
        used = CpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
    });
    sleeper.join();
    return used;
}

struct Rig {
    Rig() {
        folder = std::filesystem::temp_directory_path() /
                 ("pointrix-worker-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SetLanguageProductDir(POINTRIX_PRODUCT_DIR);
        SetCurrentLanguage(1033);
        catalog->Load(POINTRIX_PRODUCT_DIR);
        devices->SetRetryPause(10);
    }
    ~Rig() {
        worker.reset();
        db->Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::shared_ptr<device::SimulatedMouse> AddReceiver() {
        device::SimulatedModel model;
        model.name = "Pointrix Talon Wireless";
        model.devId = "PT02";
        model.productId = 0x0003;
        model.sensorCode = 17;
        return backend->AddMouse(model, ConnectionMode::kReceiver);
    }
    // Starts the worker and waits until its start-up refresh is over.
    void Start() {
        device::WorkerDeps deps;
        deps.devices = devices;
        deps.db = db;
        deps.catalog = catalog;
        deps.productDir = POINTRIX_PRODUCT_DIR;
        deps.dataFolder = folder / "data";
        deps.settings = SettingsStore(folder / "config");
        deps.view = view;
        worker = std::make_unique<device::DeviceWorker>(deps);
        worker->PushTask(device::Task::kStartupRefresh);
        worker->Start();
        while (worker->TasksFinished() < 1) {
            std::this_thread::sleep_for(5ms);
        }
    }

    std::filesystem::path folder;
    std::shared_ptr<device::SimulatorBackend> backend =
        std::make_shared<device::SimulatorBackend>();
    std::shared_ptr<device::DeviceManager> devices =
        std::make_shared<device::DeviceManager>(backend);
    std::shared_ptr<store::SettingsDatabase> db = std::make_shared<store::SettingsDatabase>();
    std::shared_ptr<DeviceCatalog> catalog = std::make_shared<DeviceCatalog>();
    std::shared_ptr<device::RecordingDeviceView> view =
        std::make_shared<device::RecordingDeviceView>();
    std::unique_ptr<device::DeviceWorker> worker;
};

// Only the worker runs while the benchmark thread sleeps, so the process's
// CPU time over the window is the worker's.
void MeasureWorkerCpu(benchmark::State& state, bool withReceiver) {
    for (auto _ : state) {
        const double baseline = SleepingThreadCpuMs();
        Rig rig;
        if (withReceiver) {
            rig.AddReceiver();
        }
        rig.Start();
        const double start = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        std::this_thread::sleep_for(kWindow);
        const double used = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - start;
        state.counters["worker_cpu_ms"] = used;
        state.counters["sleeper_cpu_ms"] = baseline;
        state.counters["worker_per_sleeper"] = baseline > 0 ? used / baseline : 0;
        state.counters["receiver_polled"] = rig.worker->ReceiverPresent() ? 1 : 0;
    }
}

void BM_WorkerCpuNoDevice(benchmark::State& state) {
    MeasureWorkerCpu(state, false);
}
BENCHMARK(BM_WorkerCpuNoDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WorkerCpuSilentReceiver(benchmark::State& state) {
    MeasureWorkerCpu(state, true);
}
BENCHMARK(BM_WorkerCpuSilentReceiver)->Iterations(1)->Unit(benchmark::kMillisecond);

std::size_t DpiFrames(const device::SimulatedMouse& mouse) {
    std::size_t n = 0;
    for (const auto& frame : mouse.ReceivedFrames()) {
        n += frame.size() > 1 && frame[1] == device::kCmdWriteDpiStages ? 1 : 0;
    }
    return n;
}

// gapMs > 0: a random pause of up to that long before each push, so pushes
// land anywhere in the poll cycle (the worker blocks up to 100 ms in a read
// while it polls); 0: each push right after the previous task ended.
void MeasureTask9Latency(benchmark::State& state, int gapMs) {
    constexpr int kTasks = 1000;
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> gap(0, std::max(gapMs, 0) * 1000);
    for (auto _ : state) {
        Rig rig;
        auto mouse = rig.AddReceiver();
        mouse->SetReplyDelay(0ms);
        rig.Start();
        std::vector<double> latencies;
        latencies.reserve(kTasks);
        for (int i = 0; i < kTasks; ++i) {
            const auto finished = rig.worker->TasksFinished();
            mouse->ClearReceivedFrames();
            if (gapMs > 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
            }
            const auto start = Clock::now();
            rig.worker->PushTask(device::Task::kWriteDpiStages);
            while (DpiFrames(*mouse) == 0) {
                std::this_thread::sleep_for(20us);
            }
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            while (rig.worker->TasksFinished() == finished) {
                std::this_thread::sleep_for(20us);
            }
        }
        std::sort(latencies.begin(), latencies.end());
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
        state.counters["max_ms"] = latencies.back();
        state.counters["min_ms"] = latencies.front();
    }
}

void BM_Task9LatencyBackToBack(benchmark::State& state) {
    MeasureTask9Latency(state, 0);
}
BENCHMARK(BM_Task9LatencyBackToBack)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Task9LatencyDuringPolls(benchmark::State& state) {
    MeasureTask9Latency(state, 120);
}
BENCHMARK(BM_Task9LatencyDuringPolls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
