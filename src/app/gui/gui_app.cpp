/*
 * Turns the command line into a running mouse-settings window and its exit status. Options that
 * need no window, such as help or a request to another copy, are answered first; the display is
 * then checked and the Qt application made. The pages, the window, the single-instance socket, the
 * optional bus service and the device session are built in dependency order, and the session is
 * finally handed to the window. Much of the wiring is by pointer or reference to locals of RunGui,
 * so their declaration order is also their lifetime order. Screenshots, page selection and layout
 * checks run as callbacks inside the window's loop.
 */
#include "app/gui/gui_app.h"

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/device_catalog.h"
#include "app/gui/gui_options.h"
#include "app/gui/layout_preview.h"
#include "app/gui/sim_script_runner.h"
#include "app/startup.h"
#include "device/sim/sim_script.h"
#include "device/sim/simulated_hotplug.h"
#include "device/sim/simulator_backend.h"
#include "features/app_options.h"
#include "features/panels/button_page/button_panel.h"
#include "features/panels/dpi_page/dpi_page.h"
#include "features/panels/light_page/lighting_panel.h"
#include "features/panels/settings_page/app_options_panel.h"
#include "features/panels/settings_page/app_profiles_section.h"
#include "macros/panels/macro_page/macro_page.h"
#include "platform/file_read.h"
#include "platform/folders.h"
#include "platform/linux/desktop_mouse_settings.h"
#include "platform/linux/xcb_focus_watcher.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/running_instance.h"
#include "platform/settings_lock.h"
#include "platform/trace.h"
#include "ui/bus/pointrix_bus_service.h"
#include "ui/dui/manager.h"
#include "ui/dui/qt/native.h"
#include "ui/key_capture/key_capture.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/window_device_session.h"
#include "ui/shell/quit_signals.h"
#include "ui/shell/single_instance.h"
#include "update/panels/version_page/version_page.h"
#include "worker/device_worker.h"
#include "worker/update_center.h"
#include "worker/window_messages.h"

namespace pointrix::gui {

namespace {

namespace fs = std::filesystem;

// POINTRIX_REPORT_MAPPED set: one line with the wall-clock time of the main
// window's first paint, for the start-up benchmark.
class FirstPaintReport : public QObject {
  protected:
    // Qt passes the watched widget's events here before the widget gets them. The base class
    // returns false, so the paint still goes on to the widget; returning true would swallow it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            // The seconds are widened before the multiplication so that the product is 64-bit: 12
            // s and 5 ns print as 12000000005.
            std::printf("mapped_ns=%lld\n",
                        static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
            // A piped stdout is block-buffered, so without the flush a benchmark reading the pipe
            // would get the line late.
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool reported_ = false;
};

// Renders the widget into a pixmap and writes it as PNG whatever the file's extension. A window
// without a host widget, an empty grab and a failed write all come back as false, so the caller
// has one failure to report.
bool SaveScreenshot(DUI::MWindow& window, const std::string& file) {
    QWidget* widget = DUI::detail::HostWidget(&window);
    if (widget == nullptr) {
        return false;
    }
    const QPixmap shot = widget->grab();
    return !shot.isNull() && shot.save(QString::fromStdString(file), "PNG");
}

// --page waits this long for the worker to show the selected mouse.
constexpr int kPageWaitMs = 5000;

// Polls every 50 ms until the selected mouse is online, the time is used up or the window is torn
// down, then calls then once. It also runs after a timeout, so callers cannot take a shown mouse
// for granted. With 5000 ms and no mouse, 100 timers fire before the remaining time reaches 0. The
// window is held by reference and must outlive the chain of timers.
void WhenDeviceShown(ui::DeviceMainDlg& window, int remainingMs, std::function<void()> then) {
    if (window.SelectedOnline() || remainingMs <= 0 || window.TornDown()) {
        then();
        return;
    }
    // The lambda is mutable because a const capture could not be moved on to the next round and
    // would be copied instead.
    QTimer::singleShot(50, [&window, remainingMs, then = std::move(then)]() mutable {
        WhenDeviceShown(window, remainingMs - 50, std::move(then));
    });
}

// Why no window can be shown here; empty when the toolkit may try.
std::string MissingDisplay() {
    // A variable that is set but empty counts as missing, so DISPLAY="" alone still gives the
    // message below.
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    // An explicit platform (offscreen, a named display) is the toolkit's to judge.
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) {
        return {};
    }
    return "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

// While the application object is made: a display that cannot be opened ends
// the program with one line and exit status 1 instead of the toolkit's abort.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt aborts the process once a handler returns from a fatal message, so the exit has to happen
    // in here. _Exit skips destructors and exit handlers, which must not run while the application
    // object is half built.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "pointrix: cannot open the display%s%s\n",
                     std::getenv("DISPLAY") != nullptr ? " " : "",
                     std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The platform plugin's own complaints precede its fatal one.
    if (context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa")) {
        return;
    }
    // Other messages keep Qt's own format, as if no handler were installed.
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// The script of --sim-script, which only makes sense with --simulate.
std::optional<device::SimScript> ReadSimScript(const GuiOptions& options, std::string& why) {
    // Checked here and not in ParseGuiOptions, which makes the matching check for --sim-state. On
    // failure why holds a full sentence for the caller to print after the program name.
    if (!options.simulate) {
        why = "--sim-script needs --simulate";
        return std::nullopt;
    }
    const FileReadResult file = ReadFileCapped(*options.simScript);
    if (!file.ok()) {
        why = "cannot read the simulator script " + *options.simScript + ": " +
              DescribeFileReadStatus(file.status);
        return std::nullopt;
    }
    device::SimScript script = device::ParseSimScript(file.bytes);
    // The parser reports a bad script through its error field, so that has to be read before the
    // script is used.
    if (!script.error.empty()) {
        why = "the simulator script " + *options.simScript + " is not valid: " + script.error;
        return std::nullopt;
    }
    return script;
}

}  // namespace

// Exit status 0 covers a normal end and a hand-over to another copy. 2 means a bad option, a bad
// script or a device session that could not be made. 1 means no display, no socket, no main
// window, or layout problems found by --check-layout.
int RunGui(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const GuiOptions options = ParseGuiOptions(args);
    // Help and version are looked at before the error, so "--help --page 9" prints the usage and
    // returns 0.
    if (options.help) {
        std::fputs(GuiUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pointrix %s\n", POINTRIX_VERSION);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "pointrix: %s\n", options.error.c_str());
        return 2;
    }
    // The script is read before any window or socket exists, so a faulty one ends the program with
    // nothing to undo.
    std::optional<device::SimScript> script;
    if (options.simScript) {
        std::string why;
        script = ReadSimScript(options, why);
        if (!script) {
            std::fprintf(stderr, "pointrix: %s\n", why.c_str());
            return 2;
        }
    }
    const std::string socketPath = platform::RunningInstanceSocketPath();

    // Requests for a running instance; without one there is nothing to do.
    if (options.quit || options.about) {
        // When both are given, quit wins. The result of Send is ignored, so the status is 0
        // whether or not a copy was running, and no display is needed.
        SingleInstance::Send(socketPath, options.quit ? "quit" : "about");
        return 0;
    }

    // The product's caption names the window, the tray tip and the folders.
    const fs::path productDir =
        ProductDir(options.productDir ? fs::path(*options.productDir) : fs::path());
    const StartupProductInfo product = ReadStartupProductInfo(productDir);
    // The name has to be set before the autostart entry further down, which asks the manager for
    // it.
    DUI::Manager::SetDeviceName(product.caption);
    DUI::Manager::SetTheme((productDir / "skin").string());

    // A second copy hands over and ends before it touches any setting.
    if (SingleInstance::Send(socketPath, "activate")) {
        return 0;
    }

    // Checked after the hand-over, so a second copy started without a display can still bring up
    // the first.
    if (const std::string missing = MissingDisplay(); !missing.empty()) {
        std::fprintf(stderr, "pointrix: %s\n", missing.c_str());
        return 1;
    }
    // The handler is in place just while the application object is constructed. Left installed, it
    // would report a later fatal message as a display failure and drop the platform plugin's
    // warnings.
    qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    // By default Qt leaves the loop when the last visible window closes. The program has to keep
    // running while its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("pointrix");
    // The installed desktop entry's id, so the desktop matches the window to it.
    QApplication::setDesktopFileName("io.pointrix.Pointrix");
    DUI::Manager::SetInstance(&app);

    // Filled in once start-up has chosen the folders.
    SettingsStore settingsStore;
    ui::MainWindowSetup setup;
    setup.settings = &settingsStore;
    // One capture for every page's key field and for recording; it outlives the window.
    const std::unique_ptr<ui::KeyCaptureService> keyCapture = ui::MakeKeyCaptureService();
    ui::FeaturePages pages;
    pages.dpi = ui::MakeDpiPage();
    pages.buttons = ui::MakeButtonPage(*keyCapture);
    pages.lighting = std::make_unique<ui::LightingPanel>();
    // The platform backends the pages reach the desktop through.
    XdgAutostartEntry autorun = XdgAutostartEntry::ForUser(DUI::Manager::GetDeviceName());
    DesktopMouseSettingsLauncher mouseSettings;
    setup.mousePanel = &mouseSettings;
    XcbFocusWatcher focusWatcher;
    auto settingsParts = std::make_unique<ui::SettingsPageGroup>();
    settingsParts->Add(std::make_unique<ui::AppOptionsPanel>(ui::AppOptionsPanelSetup{
        &autorun, fs::path(QCoreApplication::applicationFilePath().toStdString())}));
    settingsParts->Add(std::make_unique<ui::AppProfilesSection>(
        ui::AppProfilesSectionSetup{&focusWatcher, static_cast<int>(getpid())}));
    pages.settings = std::move(settingsParts);
    // One update centre is shared by the version page, the bus service and the device session, so
    // they work on the same object.
    auto updates = std::make_shared<update::UpdateCenter>();
    pages.version = ui::MakeVersionPage(updates);
    ui::MacroPageParts macroParts;
    macroParts.keyCapture = keyCapture.get();
    // The maker returns two linked parts: the page itself and the profile-file side, which go into
    // separate slots of the page set.
    ui::MacroPageWithFiles macroPage = ui::MakeMacroPage(std::move(macroParts));
    pages.macros = std::move(macroPage.page);
    pages.profileFiles = std::move(macroPage.profileFiles);
    ui::DeviceMainDlg window(setup, std::move(pages));
    // Installed before anyone can find us; a signal is handled once the window's loop runs.
    QuitSignals quitSignals(
        [&window] { window.PostMessage(kWmExternalQuit, 0, kExternalQuitCode); });
    SingleInstance instance(socketPath);
    // The returned string is the reply to the sender. Activate, quit and about reply with an empty
    // string, state with "visible" or "hidden", and other commands with "unknown". Quit and about
    // are posted to the window as messages, so the reply does not wait for them to be carried out.
    const bool listening = instance.Listen([&window](const std::string& command) -> std::string {
        if (command == "activate") {
            window.BringToFront();
        } else if (command == "quit") {
            window.PostMessage(kWmExternalQuit, 0, kExternalQuitCode);
        } else if (command == "about") {
            window.PostMessage(kWmCommand, kCommandAbout, 0);
        } else if (command == "state") {
            return window.IsWindowVisible() ? "visible" : "hidden";
        } else {
            return "unknown";
        }
        return {};
    });
    if (!listening) {
        // Another copy came up at the same moment: hand over to it.
        if (SingleInstance::Send(socketPath, "activate")) {
            return 0;
        }
        // No copy answers and the socket cannot be opened, so going on would leave this copy out
        // of reach of later starts.
        std::fprintf(stderr, "pointrix: cannot listen on %s\n", socketPath.c_str());
        return 1;
    }

    StartupInputs in;
    in.productDir = productDir;
    in.arguments = args;
    // Qt reports sizes in logical pixels, while these inputs are in device pixels. A screen 1280
    // wide at ratio 1.5 gives 1920, and 96 dpi gives 144. Without a screen the fields keep their
    // defaults.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const qreal ratio = screen->devicePixelRatio();
        in.screenWidth = qRound(screen->size().width() * ratio);
        in.screenHeight = qRound(screen->size().height() * ratio);
        in.monitorDpi = qRound(screen->logicalDotsPerInchX() * ratio);
    }
    if (options.simulate) {
        // A simulated mouse never shares a real one's profiles.
        in.dataDirOverride = DataFolder(product.caption) / "simulated";
    }
    // Qt scales for high DPI by itself; the decision is kept for the record.
    StartupState state = PrepareStartup(in);
    // While this lives, pointrixctl on the same data folder leaves the
    // settings alone, whatever its environment.
    std::string lockError;
    // Taken after PrepareStartup, which decides the data folder. Failing to get the lock prints a
    // warning and the start goes on without it.
    const std::optional<platform::SettingsLock> settingsLock =
        platform::SettingsLock::Take(state.dataFolder, &lockError);
    if (!settingsLock) {
        std::fprintf(stderr, "pointrix: the settings are not protected from other programs: %s\n",
                     lockError.c_str());
    }

    // The assignment fills the store the window setup already points to. It has to come before the
    // session and CreateMain, which may read settings.
    settingsStore = state.settings;
    window.SetProduct(state.productDir, state.product.languages);
    // The session bus is optional: without it the window runs as it always did.
    bus::BusServiceSetup busSetup;
    busSetup.window = &window;
    busSetup.updates = updates;
    // The store is captured by reference, so each call asks for the current option and not the one
    // at start-up.
    busSetup.connectionNotices = [&settingsStore] {
        return features::ConnectionNoticesOn(settingsStore);
    };
    std::string busProblem;
    const std::unique_ptr<bus::PointrixBusService> busService =
        bus::PointrixBusService::Start(busSetup, QDBusConnection::sessionBus(), &busProblem);
    if (busService == nullptr) {
        Trace(TraceLevel::Debug, "session bus: " + busProblem);
    }
    ui::DeviceSessionSetup devices;
    devices.productDir = state.productDir;
    devices.dataFolder = state.dataFolder;
    devices.settings = state.settings;
    devices.updates = updates;
    if (options.simulate) {
        devices.simulate = {*options.simulate};
        devices.simState = options.simState.value_or("");
    }
    // The service and the session need each other. The feed goes in before the session is created,
    // and the worker is attached afterwards, once there is one.
    if (busService != nullptr) {
        devices.observer = busService->Feed();
    }
    std::string deviceError;
    std::unique_ptr<ui::DeviceSession> session =
        ui::DeviceSession::Create(window, devices, &deviceError);
    if (session == nullptr) {
        std::fprintf(stderr, "pointrix: %s\n", deviceError.c_str());
        return 2;
    }
    if (busService != nullptr) {
        busService->AttachWorker(&session->Worker());
        window.SetUpdateFoundHook(
            [service = busService.get()](int kind) { service->UpdateFound(kind); });
    }
    std::optional<SimScriptRunner> scriptRunner;
    // The runner is built before the session moves into the window, because the local pointer is
    // null after that. Its references stay good since the move transfers ownership and leaves the
    // session object where it is. The script plays into the first simulated mouse; with none,
    // there is no runner.
    if (script && session->SimulatedPlugs() != nullptr && session->Simulator() != nullptr &&
        !session->Simulator()->Mice().empty()) {
        scriptRunner.emplace(std::move(*script), *session->SimulatedPlugs(),
                             session->Simulator()->Mice().front());
    }
    window.SetWorker(std::move(session));
    if (!window.CreateMain()) {
        std::fprintf(stderr, "pointrix: cannot create the main window\n");
        return 1;
    }
    // Declared outside the condition so that the filter lives through the whole of Run.
    FirstPaintReport firstPaint;
    if (const char* report = std::getenv("POINTRIX_REPORT_MAPPED");
        report != nullptr && *report != '\0') {
        // The filter goes on after CreateMain and before Run, so that the first paint in the loop
        // is not missed.
        if (QWidget* top = DUI::detail::HostWidget(&window)) {
            top->installEventFilter(&firstPaint);
        }
    }
    // Written by the layout check through a reference while Run is blocking, and read for the exit
    // status after it returns.
    int layoutProblems = 0;
    if (options.checkLayout) {
        const fs::path dir = *options.checkLayout;
        // With a simulated mouse the check waits for it to appear, so the pages are judged with a
        // device shown. Without one it starts at once.
        const bool waitForMouse = options.simulate.has_value();
        window.SetAfterShow([&window, &layoutProblems, dir, waitForMouse] {
            auto check = [&window, &layoutProblems, dir] {
                CheckEveryPage(window, dir, [&window, &layoutProblems](int problems) {
                    layoutProblems = problems;
                    window.Quit();
                });
            };
            if (waitForMouse) {
                WhenDeviceShown(window, kPageWaitMs, check);
            } else {
                check();
            }
        });
    } else if (options.screenshot || options.page || options.settingsPage) {
        const std::optional<std::string> file = options.screenshot;
        const std::optional<int> page = options.page;
        const bool settingsPage = options.settingsPage;
        window.SetAfterShow([&window, file, page, settingsPage] {
            auto grab = [&window, file] {
                // With --page but no --screenshot nothing is saved and the window stays open for
                // use.
                if (!file) {
                    return;
                }
                // Give the frame time to be painted and mapped.
                QTimer::singleShot(400, [&window, file] {
                    if (!SaveScreenshot(window, *file)) {
                        std::fprintf(stderr, "pointrix: cannot save the screenshot to %s\n",
                                     file->c_str());
                    }
                    window.Quit();
                });
            };
            // A plain screenshot does not wait for the mouse and takes the window as it is after
            // showing.
            if (!page && !settingsPage) {
                grab();
                return;
            }
            WhenDeviceShown(window, kPageWaitMs, [&window, page, settingsPage, grab] {
                // The settings page wins if both a tab and the settings page were asked for. The
                // grab comes last so that it shows the chosen page.
                if (settingsPage) {
                    window.OpenPage(ui::kIdSettingsPage);
                } else {
                    window.SelectPageTab(*page);
                }
                grab();
            });
        });
    }
    if (scriptRunner) {
        // The script's time starts with the window's loop.
        QTimer::singleShot(0, [&scriptRunner] { scriptRunner->Start(); });
    }
    // Blocks until the window quits, so the locals captured by reference in the callbacks above
    // are still alive when those run.
    window.Run(state.hidden);
    return layoutProblems != 0 ? 1 : 0;
}

}  // namespace pointrix::gui
