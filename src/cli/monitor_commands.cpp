/*
 * Runs the device worker in the foreground and prints what it reports until a time limit or a
 * signal ends it. RunMonitor checks the options, builds the backends, wires worker, hotplug
 * handler and view together, and then sits in one poll loop. That loop wakes for a signal, a
 * hotplug event, the next script step or the deadline. Device tasks are queued to the worker,
 * while script steps and hotplug events are handled on the loop's own thread. The observer and the
 * loop write their notes through the same view the worker uses.
 */
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "cli_support.h"
#include "commands.h"
#include "device/backend_factory.h"
#include "device/device_manager.h"
#include "device/sim/sim_script.h"
#include "device/sim/simulated_hotplug.h"
#include "device/task_codes.h"
#include "platform/file_read.h"
#include "platform/folders.h"
#include "platform/running_instance.h"
#include "platform/trace.h"
#include "signal_pipe.h"
#include "simulated_models.h"
#include "store/settings_database.h"
#include "worker/console_device_view.h"
#include "worker/device_worker.h"
#include "worker/hotplug_handler.h"

namespace pointrix::cli {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Gives one line for a hotplug event, ending in either the number of the task it queued or the
// handler's reason for queuing none, as in "removal NAME (PATH): nothing queued, REASON".
std::string OutcomeText(const device::HotplugEvent& event,
                        const device::HotplugHandler::Outcome& outcome) {
    std::string text =
        std::string(event.action == device::HotplugEvent::Action::kArrival ? "arrival "
                                                                           : "removal ") +
        event.name + " (" + event.path + "): ";
    if (outcome.queuedTask != device::Task::kNone) {
        text += "task " + std::to_string(device::TaskNumber(outcome.queuedTask)) + " queued";
    } else {
        text += "nothing queued, " + outcome.why;
    }
    return text;
}

// Reading is capped at kMaxProductFileBytes. A script that fails to parse is refused as a whole,
// so no step of it is played.
bool ReadScript(CliContext& ctx, const std::string& file, device::SimScript& script) {
    const FileReadResult read = ReadFileCapped(file, kMaxProductFileBytes);
    if (!read.ok()) {
        Fail(ctx, "cannot read the simulator script " + file + ": it is " +
                      DescribeFileReadStatus(read.status));
        return false;
    }
    script = device::ParseSimScript(read.bytes);
    if (!script.error.empty()) {
        Fail(ctx, "the simulator script " + file + " is not valid: " + script.error);
        return false;
    }
    return true;
}

void RunMonitor(CliContext& ctx, double seconds, const std::string& scriptFile, bool verbose) {
    const bool simulating = !ctx.simulate.empty();
    // Script steps act on a simulated mouse, so a script without one is refused before anything is
    // opened.
    if (!scriptFile.empty() && !simulating) {
        Fail(ctx, "--sim-script needs --simulate");
        return;
    }
    // Only real devices are contested with the window; a simulated run may go on beside it.
    if (!simulating && platform::IsGuiRunning()) {
        Fail(ctx,
             "the Pointrix window is running and owns the mouse; close it to monitor the device");
        return;
    }
    device::SimScript script;
    if (!scriptFile.empty() && !ReadScript(ctx, scriptFile, script)) {
        return;
    }
    const CliProduct product = OpenProduct(ctx);
    // Shared because the worker's dependencies and the hotplug handler hold the catalog too, while
    // the backend request below takes a plain pointer to it.
    auto catalog = std::make_shared<DeviceCatalog>();
    if (!LoadCatalog(ctx, product, *catalog)) {
        return;
    }

    auto& devices = device::DeviceManager::Instance();
    device::BackendRequest request;
    request.catalog = catalog.get();
    request.productDir = product.dir;
    request.simulate = ctx.simulate;
    request.simState = ctx.simState;
    request.hotplug = true;
    std::string error;
    const std::unique_ptr<device::Backends> backends = device::MakeBackends(request, error);
    if (!backends) {
        Fail(ctx, error);
        return;
    }
    // Missing hotplug support is not fatal: monitoring goes on without it. The note goes to
    // stderr, which keeps it out of the change lines on stdout.
    if (!backends->hotplugNote.empty()) {
        const std::string line = "pointrixctl: " + backends->hotplugNote +
                                 "; plugging and unplugging will not be seen\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    const std::shared_ptr<device::HidBackend> backend = backends->backend;
    device::SimulatedHotplug* simulatedHotplug = backends->simulatedHotplug.get();
    // May be null, in which case the loop polls only for signals.
    device::HotplugMonitor* monitor = backends->Hotplug();
    // The script plays into the first simulated mouse; with real devices there is none and this
    // stays null.
    const std::shared_ptr<device::SimulatedMouse> scripted =
        backends->mice.empty() ? nullptr : backends->mice.front();
    devices.SetBackend(backend);
    if (ctx.trace) {
        TraceReportsToStderr(devices);
    }

    fs::path data = DataFolder(product.startup.caption, ctx.dataDir);
    // An explicit data folder is used as given, even for a simulated run.
    if (ctx.dataDir.empty() && simulating) {
        data /= "simulated";  // a simulated mouse never touches a real one's profiles
    }
    auto view = std::make_shared<device::ConsoleDeviceView>(stdout, verbose);
    device::WorkerDeps deps;
    deps.devices = device::ProcessWide(devices);
    deps.db = device::ProcessWide(store::SettingsDatabase::Instance());
    deps.catalog = catalog;
    deps.productDir = product.dir;
    deps.dataFolder = data;
    deps.settings = product.settings;
    deps.view = view;
    // The handler keeps using the worker and the observer refers to view, so both are declared
    // before the handler and are destroyed after it.
    device::DeviceWorker worker(deps);
    device::HotplugHandler handler(catalog, backend, worker);
    handler.SetObserver(
        [&view](const device::HotplugEvent& event, const device::HotplugHandler::Outcome& outcome) {
            view->Note(OutcomeText(event, outcome));
        });
    std::optional<device::SimScriptPlayer> player;
    if (simulatedHotplug) {
        player.emplace(*simulatedHotplug, scripted);
    }

    // The signal handlers are in place before the worker starts, so an early Ctrl+C is also seen
    // by the loop and leads to an orderly stop.
    SignalPipe signals;
    worker.PushTask(device::Task::kStartupRefresh);
    worker.PushTask(device::Task::kSoftwareCheck);
    if (!worker.Start()) {
        Fail(ctx, "the device worker cannot be started");
        return;
    }
    view->Note(simulating ? "monitoring the simulated devices" : "monitoring the devices");

    const auto start = Clock::now();
    // Zero seconds, the default, means no time limit. With 1.5 the end lies 1500 ms after start.
    const std::optional<Clock::time_point> end =
        seconds > 0 ? std::optional(start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(seconds)))
                    : std::nullopt;
    std::size_t nextStep = 0;
    auto stepAt = start;
    bool interrupted = false;
    while (!interrupted) {
        const auto now = Clock::now();
        if (end && now >= *end) {
            break;
        }
        // Script steps that are due, up to the next wait.
        while (nextStep < script.steps.size() && now >= stepAt) {
            const auto& step = script.steps[nextStep++];
            if (step.kind == device::SimScriptStep::Kind::kWait) {
                stepAt = Clock::now() + std::chrono::milliseconds(step.first);
            } else {
                view->Note("script line " + std::to_string(step.line) + ": " + player->Apply(step));
            }
        }
        auto wakeAt = end.value_or(Clock::time_point::max());
        if (nextStep < script.steps.size()) {
            wakeAt = std::min(wakeAt, stepAt);
        }
        // A timeout of -1 makes poll wait without limit, which is right when neither a deadline
        // nor a script step is pending.
        int timeout = -1;
        if (wakeAt != Clock::time_point::max()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now());
            // The cast cuts off part of a millisecond, so one is added: 2.7 ms left becomes 2 and
            // then 3. Without it poll could return just before the due time and the loop would
            // spin with zero timeouts. A time already past gives 0.
            timeout = static_cast<int>(std::max<long long>(0, left.count() + 1));
        }
        // poll ignores an entry whose descriptor is negative, so -1 stands in for an absent
        // monitor.
        pollfd fds[2] = {{signals.Fd(), POLLIN, 0}, {monitor ? monitor->EventFd() : -1, POLLIN, 0}};
        const int ready = poll(fds, 2, timeout);
        if (ready < 0) {
            // A signal can interrupt poll itself. The byte its handler wrote is still in the pipe,
            // so the next round finds it.
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // The byte is left unread because the loop ends after this pass; hotplug events that
        // arrived together with it are still handled below.
        if ((fds[0].revents & POLLIN) != 0) {
            interrupted = true;
        }
        if (monitor != nullptr && (fds[1].revents & POLLIN) != 0) {
            handler.HandleAll(*monitor);
        }
    }
    view->Note(interrupted ? "interrupted, stopping" : "time is up, stopping");
    if (!worker.Stop()) {
        view->Note("the worker was still busy and is left to finish");
    }
    // An interrupt counts as success too, since without --for it is the usual way to end the
    // command.
    ctx.exitCode = 0;
}

}  // namespace

void RegisterMonitorCommands(CLI::App& app, CliContext& ctx) {
    auto* monitor = app.add_subcommand(
        "monitor",
        "Run the device worker and print every change it shows (link, battery, DPI stage, "
        "plugging), one time-stamped line each, until Ctrl+C or --for runs out");
    // The callback runs during parsing, after this function has returned. CLI11 writes into these
    // values by reference, so the callback's copies of the shared pointers keep them alive until
    // then.
    auto seconds = std::make_shared<double>(0);
    auto script = std::make_shared<std::string>();
    // The check refuses 0 from the user, so 0 can only mean that --for was not given.
    monitor->add_option("--for", *seconds, "Stop after this many seconds")
        ->check(CLI::PositiveNumber);
    monitor->add_option("--sim-script", *script,
                        "With --simulate: play this script into the first simulated mouse "
                        "(lines: wait MS, link, unlink, battery LEVEL CHARGING, dpi-stage N "
                        "[COUNT], unplug, plug, fail-writes on|off)");
    auto verbose = std::make_shared<bool>(false);
    monitor->add_flag("--verbose", *verbose,
                      "Also print the worker's inner steps and the values it passes on");
    monitor->callback(
        [&ctx, seconds, script, verbose] { RunMonitor(ctx, *seconds, *script, *verbose); });
}

}  // namespace pointrix::cli
