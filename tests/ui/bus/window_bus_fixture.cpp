/*
 * Gives each test its own folders, bus daemon and bus client, then runs the window as a child
 * process against them. Environment() feeds both the window and pointrixctl, so the two share one
 * set of folders and one bus. SetUp has to succeed first: Environment() uses bus_, and StartWindow
 * and the device helpers use client_. A test that wants a real display must fill display_ before
 * StartWindow, because the environment is built at that call.
 */
#include "ui/bus/window_bus_fixture.h"

#include <sys/stat.h>

#include "support/test_paths.h"

namespace pointrix::test {

void WindowOnBus::SetUp() {
    for (const char* folder : {"config", "data", "home", "runtime"}) {
        std::filesystem::create_directories(tmp_ / folder);
    }
    // The XDG base directory rules want the runtime directory open to its owner alone, and
    // create_directories leaves the mode to the umask.
    chmod((tmp_ / "runtime").c_str(), 0700);
    bus_ = std::make_unique<PrivateBus>(tmp_ / "bus");
    ASSERT_TRUE(bus_->Ok()) << ReadFile(tmp_ / "bus" / "dbus-daemon.log");
    client_ = std::make_unique<BusClient>(bus_->Address());
    ASSERT_TRUE(client_->Ok());
}

void WindowOnBus::TearDown() {
    // Null when the test never started a window, or when SetUp gave up early: TearDown runs in
    // that case too.
    if (window_ != nullptr) {
        window_->Stop();
    }
}

std::vector<std::string> WindowOnBus::Environment() const {
    std::vector<std::string> env{
        bus_->Environment(),
        "XDG_CONFIG_HOME=" + (tmp_ / "config").string(),
        "XDG_DATA_HOME=" + (tmp_ / "data").string(),
        "XDG_RUNTIME_DIR=" + (tmp_ / "runtime").string(),
        "HOME=" + (tmp_ / "home").string(),
        display_.empty() ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb",
        "LANG=C.UTF-8"};
    if (!display_.empty()) {
        env.push_back("DISPLAY=" + display_);
    }
    return env;
}

void WindowOnBus::StartWindow(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--product-dir", ProductDataDir().string(), "--simulate",
                                  "talon_wireless:receiver"};
    args.insert(args.end(), extra.begin(), extra.end());
    window_ = std::make_unique<ChildProcess>((BinDir() / "pointrix").string(), args, Environment(),
                                             tmp_ / "window.log");
    ASSERT_TRUE(window_->Started());
    ASSERT_TRUE(WaitFor(*client_, [&] {
        return client_->Property(kService, kTalon, kDeviceInterface, "Online") ==
               std::optional<std::string>("true");
    })) << WindowLog();
    // Online comes first; the store the window shows and what the worker
    // reads back from the mouse follow: wait until they hold still.
    std::string last;
    int same = 0;
    ASSERT_TRUE(WaitFor(*client_, [&] {
        const std::string now = DeviceProperty("ActiveProfile") + "|" +
                                DeviceProperty("DpiStages") + "|" + DeviceProperty("DpiStage") +
                                "|" + DeviceProperty("ReportRate");
        // Counts readings equal to the one before, so five takes six equal readings in a row. A
        // change, or an active profile still at 0, starts the count again.
        same = now == last && !now.starts_with("0|") ? same + 1 : 0;
        last = now;
        return same >= 5;
    })) << WindowLog();
}

ProcessResult WindowOnBus::Ctl(const std::vector<std::string>& args) const {
    std::vector<std::string> all{"--product-dir", ProductDataDir().string(), "--simulate",
                                 "talon_wireless:receiver"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess((BinDir() / "pointrixctl").string(), all, Environment());
}

std::string WindowOnBus::DeviceProperty(const std::string& name) {
    return client_->Property(kService, kTalon, kDeviceInterface, name).value_or("<unreadable>");
}

BusCallResult WindowOnBus::CallDevice(const std::string& member,
                                      const std::vector<std::uint32_t>& args) {
    return client_->Call(kService, kTalon, kDeviceInterface, member, args);
}

std::string WindowOnBus::WindowLog() const {
    return ReadFile(tmp_ / "window.log");
}

}  // namespace pointrix::test
