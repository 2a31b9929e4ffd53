/*
 * Checks the program's start-up and shutdown from two sides. The first tests call the option
 * parser, the tray tip, the model list and the task worker directly; the later ones start the
 * built program as child processes and judge it by exit code, output and its local socket. Parent
 * and child find the same socket because the fixture sets XDG_RUNTIME_DIR before any child starts
 * and the child inherits it. A test must wait for the listener before it sends anything, and it
 * ends an instance with a quit request or a signal and then collects the exit code.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "app/gui/gui_options.h"
#include "platform/running_instance.h"
#include "support/loop_worker.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"
#include "ui/main_window/listed_models.h"
#include "ui/shell/background_worker.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/tray_icon.h"

// Handed to posix_spawn, so that a child sees the variables the fixture has changed with setenv.
extern char** environ;

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using gui::GuiOptions;
using gui::ParseGuiOptions;

// A value may follow as the next argument or after an equals sign. The value_or fallbacks differ
// from the expected values, so an option that was not read fails the check.
TEST(GuiOptionsTest, CommandLines) {
    EXPECT_TRUE(ParseGuiOptions({"-hide"}).startHidden);
    EXPECT_TRUE(ParseGuiOptions({"-autorun", "x-hidey"}).startHidden) << "inside a longer argument";
    EXPECT_FALSE(ParseGuiOptions({"-Hide"}).startHidden) << "case-sensitive";
    EXPECT_FALSE(ParseGuiOptions({}).startHidden);
    const GuiOptions sim = ParseGuiOptions({"--simulate", "vireo8k:receiver", "--product-dir=/p"});
    EXPECT_EQ(sim.simulate.value_or(""), "vireo8k:receiver");
    EXPECT_EQ(sim.productDir.value_or(""), "/p");
    EXPECT_TRUE(ParseGuiOptions({"--quit"}).quit);
    EXPECT_TRUE(ParseGuiOptions({"--about"}).about);
    // A known option without its value is an error, while an unknown option, as in the next check,
    // is let through.
    EXPECT_FALSE(ParseGuiOptions({"--simulate"}).error.empty());
    EXPECT_TRUE(ParseGuiOptions({"--unknown"}).error.empty());
    EXPECT_EQ(ParseGuiOptions({"--page", "2"}).page.value_or(-1), 2);
    EXPECT_EQ(ParseGuiOptions({"--page=5"}).page.value_or(-1), 5);
    EXPECT_TRUE(ParseGuiOptions({"--page", "settings"}).settingsPage);
    // 5 is accepted above, so 6 is the first number past the end. "12" starts with a digit that
    // would be valid alone, so reading just the first character is not enough. A refused value
    // must leave page unset as well as report an error.
    for (const char* bad : {"6", "-1", "x", "12"}) {
        const GuiOptions o = ParseGuiOptions({"--page", bad});
        EXPECT_FALSE(o.error.empty()) << bad;
        EXPECT_FALSE(o.page.has_value()) << bad;
    }
}

TEST(GuiOptionsTest, TrayTipIsCutTo255Utf16Units) {
    EXPECT_EQ(gui::TrayTip("Pointrix"), "Pointrix");
    std::string caption;
    for (int i = 0; i < 200; ++i) {
        caption += "鼠";  // one unit, three bytes
    }
    caption += std::string(100, 'x');
    const std::string tip = gui::TrayTip(caption);
    // The 200 characters take 200 units, which leaves room for 55 of the 100 x: 200 * 3 + 55 = 655
    // bytes. A limit counted in bytes would have cut the text at 255.
    EXPECT_EQ(tip.size(), 200u * 3 + 55);
    EXPECT_FALSE(gui::TrayTip("").empty()) << "an empty caption still has a tip";
}

TEST(HomeListTest, CatalogModelsWithTheSimulatedOneOnline) {
    DeviceCatalog catalog;
    ASSERT_TRUE(catalog.Load(ProductDataDir()));
    // The checks below use index 1, so the catalogue must hold at least two models.
    ASSERT_GE(catalog.Models().size(), 2u);
    const DeviceModel& second = catalog.Models()[1];
    const auto none = gui::ListedModels(catalog, std::nullopt);
    ASSERT_EQ(none.size(), catalog.Models().size());
    for (const auto& m : none) {
        EXPECT_FALSE(m.online) << "without --simulate no device is invented";
    }
    // Two ways to name the same model: its attribute with a link suffix, and its bare device id.
    for (const std::string& entry : {second.deviceAttr + ":receiver", second.devId}) {
        const auto listed = gui::ListedModels(catalog, entry);
        int online = 0;
        for (const auto& m : listed) {
            online += m.online ? 1 : 0;
        }
        // Counting the online rows catches an entry that matches more than one model, which the
        // check of row 1 alone would miss.
        EXPECT_EQ(online, 1) << entry;
        EXPECT_TRUE(listed[1].online) << entry;
        EXPECT_EQ(listed[1].name, second.name);
        EXPECT_EQ(listed[1].code, second.modelNumber);
    }
    // The part after the colon sets the kind of link. This check relies on the vireo being the
    // first model in the catalogue.
    EXPECT_EQ(gui::ListedModels(catalog, "vireo:receiver")[0].linkKind, ConnectionMode::kReceiver);
    const auto unknown = gui::ListedModels(catalog, std::string("nosuchmodel"));
    for (const auto& m : unknown) {
        EXPECT_FALSE(m.online);
    }
}

TEST(WorkerTest, RunsTasksInOrderAndStopsInTime) {
    // Guards seen, which the worker's callback fills while the test thread reads it.
    std::mutex m;
    std::vector<int> seen;
    gui::LoopWorker worker([&](std::optional<int> task) {
        // The callback is also run without a task; those turns are not recorded.
        if (task) {
            std::lock_guard lock(m);
            seen.push_back(*task);
        }
        return false;
    });
    // Two tasks are queued before the start and three after it. The early ones must be kept and
    // still come first.
    worker.PushTask(device::Task::kStartupRefresh);
    worker.PushTask(device::Task::kSoftwareCheck);
    ASSERT_TRUE(worker.Start());
    for (device::Task t : {device::Task::kWriteButtons, device::Task::kWriteDpiStages,
                           device::Task::kWriteDpiColours}) {
        worker.PushTask(t);
    }
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
        // Taken anew on each turn and released at its end, so the callback can get in between. If
        // a task never comes, the loop ends at the deadline and the comparison below shows what
        // did arrive.
        std::lock_guard lock(m);
        if (seen.size() == 5) {
            break;
        }
    }
    {
        std::lock_guard lock(m);
        // The numeric values of the five tasks in the order they were pushed. 23 comes before 6,
        // so a worker that sorted them by value would fail.
        EXPECT_EQ(seen, (std::vector<int>{1, 23, 6, 9, 10}));
    }
    EXPECT_TRUE(worker.Stop(1000ms));
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerTest, AStuckWorkerIsLeftBehindAfterTheBound) {
    // Shared and captured by value, because the thread left behind can still read the flag after
    // the worker and this test's locals are gone.
    auto release = std::make_shared<std::atomic<bool>>(false);
    gui::LoopWorker worker([release](std::optional<int>) {
        while (!*release) {
            std::this_thread::sleep_for(5ms);
        }
        return false;
    });
    ASSERT_TRUE(worker.Start());
    // Gives the callback time to enter its loop, so that Stop really meets a stuck worker.
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.Stop(150ms));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that Stop did wait, with 10 ms of slack for the clocks; the upper one
    // shows that it gave up on the callback.
    EXPECT_GE(waited, 140ms);
    EXPECT_LT(waited, 1000ms);
    *release = true;  // let the detached thread end before the test program does
    // The callback looks at the flag every 5 ms, so 30 ms leaves room for several looks.
    std::this_thread::sleep_for(30ms);
}

// ---- the real program in child processes

std::string Pointrix() {
    return (BinDir() / "pointrix").string();
}

std::vector<std::string> ProductArgs() {
    return {"--product-dir", ProductDataDir().string()};
}

// Owns one running pointrix. If a test leaves early on a failed ASSERT, the destructor kills and
// reaps the process, so no instance stays behind holding a socket.
class Child {
  public:
    explicit Child(const std::vector<std::string>& args) {
        std::vector<std::string> all = {Pointrix()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of all, which therefore must not change or go away before
        // posix_spawn returns. The list has to end with a null pointer.
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            // After a failed spawn the value of pid_ is not defined, so it is set back to what
            // Started and the destructor take for no process.
            pid_ = -1;
        }
    }
    ~Child() {
        // A reaped process must not be signalled, since its id may by then belong to another one.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    // Call only after Started() is true: kill with -1 would go to every process the user may
    // signal.
    void Signal(int sig) const { kill(pid_, sig); }
    // Exit code, or -1 when it has not ended within the time.
    int Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes waitpid return 0 at once while the child still runs, which is what
            // lets the timeout work.
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                // The child is reaped at this point. A further Wait would find nothing to collect
                // and return -1 after its full timeout.
                exited_ = true;
                // A death by signal gets a code of its own, as in a shell: SIGKILL is 9 and gives
                // 137, so it cannot pass for a normal exit with 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// A spawned child is not ready at once. The tests wait here until an instance is found running in
// the current runtime folder, and only then talk to it.
bool WaitForListener(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (platform::IsGuiRunning()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Each test has a runtime folder of its own, so tests running side by side
// never meet each other's instance.
class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = std::getenv("XDG_RUNTIME_DIR") != nullptr ? std::getenv("XDG_RUNTIME_DIR") : "";
        // Must be set before a child is started, because a child gets its environment when it is
        // spawned. The socket path is also asked for in this process and so follows the same
        // folder.
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1); }

  private:
    TempDir runtime_;
    std::string saved_;
};

// With nobody to receive the request there is nothing to do, and that counts as success.
TEST_F(SingleInstanceTest, QuitAndAboutWithoutARunningInstanceEndAtOnce) {
    ASSERT_FALSE(platform::IsGuiRunning());
    EXPECT_EQ(RunProcess(Pointrix(), {"--quit"}).exitCode, 0);
    EXPECT_EQ(RunProcess(Pointrix(), {"--about"}).exitCode, 0);
}

TEST_F(SingleInstanceTest, HelpVersionAndAMissingDisplay) {
    struct Case {
        std::vector<std::string> args;
        std::string display;  // empty: none at all
        int exitCode;
        std::string inOut;  // expected on stdout; empty: stdout stays empty
        bool oneErrorLine;
    };
    // Help and version must work with no display and with a dead one, so they have to be answered
    // before a display is opened. A normal start without a usable display ends with code 1 and a
    // single line about it.
    const Case cases[] = {
        {{"--help"}, "", 0, "Usage: pointrix", false},
        {{"-h"}, "", 0, "--simulate", false},
        {{"--version"}, "", 0, "pointrix 1.0.0\n", false},
        {{"--help"}, ":987", 0, "--page", false},
        {{}, "", 1, "", true},
        {{"--simulate", "vireo"}, "", 1, "", true},
        {{}, ":987", 1, "", true},  // a display nobody serves
    };
    for (const Case& c : cases) {
        // The variables of the desktop running the tests are removed first, and DISPLAY is set
        // again only for the cases that name one. Without this a real window could open.
        std::vector<std::string> args = {"-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY",
                                         "-u", "QT_QPA_PLATFORM"};
        if (!c.display.empty()) {
            args.push_back("DISPLAY=" + c.display);
        }
        args.push_back(Pointrix());
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = RunProcess("/usr/bin/env", args);
        const std::string label = (c.args.empty() ? "(none)" : c.args[0]) + " " + c.display;
        EXPECT_EQ(r.exitCode, c.exitCode) << label << ": " << r.err;
        // An empty string is found in any text, so the cases that expect no output need an exact
        // comparison.
        if (c.inOut.empty()) {
            EXPECT_EQ(r.out, "") << label;
        } else {
            EXPECT_NE(r.out.find(c.inOut), std::string::npos) << label << ": " << r.out;
        }
        if (c.oneErrorLine) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << label << ": " << r.err;
            EXPECT_NE(r.err.find("display"), std::string::npos) << label << ": " << r.err;
        } else {
            EXPECT_EQ(r.err, "") << label;
        }
    }
    // None of the runs above may leave an instance behind.
    EXPECT_FALSE(platform::IsGuiRunning());
}

TEST_F(SingleInstanceTest, ASimulatorScriptIsCheckedBeforeTheWindowOpens) {
    TempDir dir;
    // The unknown word stands on the second line, which is the line number the error has to
    // report.
    ASSERT_TRUE(WriteFile(dir / "bad.txt", "wait 10\njump\n"));
    ASSERT_TRUE(WriteFile(dir / "good.txt", "wait 10\nbattery 40 1\n"));
    struct Case {
        std::vector<std::string> args;
        std::string inError;
    };
    const Case cases[] = {
        {{"--sim-script", (dir / "good.txt").string()}, "--sim-script needs --simulate"},
        {{"--simulate", "vireo", "--sim-script", (dir / "bad.txt").string()}, "line 2"},
        {{"--simulate", "vireo", "--sim-script", (dir / "none.txt").string()}, "cannot read"},
        {{"--simulate", "vireo", "--sim-script"}, "needs a value"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = RunProcess(Pointrix(), c.args);
        // Code 2 stands for a refused command line or script, apart from the 1 of a start that
        // failed for want of a display.
        EXPECT_EQ(r.exitCode, 2) << c.inError << ": " << r.err;
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(ParseGuiOptions({"--sim-script=x.txt"}).simScript.value_or(""), "x.txt");
}

TEST_F(SingleInstanceTest, SecondStartActivatesTheFirstAndQuitEndsIt) {
    std::vector<std::string> args = ProductArgs();
    args.push_back("-hide");
    Child first(args);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForListener(20s));

    std::string state;
    // Asks the running instance itself, as the test cannot see its window from outside.
    ASSERT_TRUE(
        gui::SingleInstance::Send(platform::RunningInstanceSocketPath(), "state", 2000, &state));
    EXPECT_EQ(state, "hidden") << "-hide starts in the tray";

    // Started without -hide. RunProcess returns when this second process has ended, so it has
    // passed its request on by the time the state is asked again.
    const ProcessResult second = RunProcess(Pointrix(), ProductArgs());
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // Here -1 is the good result: after 300 ms the first process has still not ended.
    EXPECT_EQ(first.Wait(300ms), -1) << "the first one keeps running";
    ASSERT_TRUE(
        gui::SingleInstance::Send(platform::RunningInstanceSocketPath(), "state", 2000, &state));
    EXPECT_EQ(state, "visible") << "a second start brings the hidden window back";

    const ProcessResult quit = RunProcess(Pointrix(), {"--quit"});
    EXPECT_EQ(quit.exitCode, 0);
    // 0 also rules out a death by signal, which Wait would report as 128 or more.
    EXPECT_EQ(first.Wait(10s), 0);
    EXPECT_FALSE(platform::IsGuiRunning());
    EXPECT_FALSE(fs::exists(platform::RunningInstanceSocketPath()))
        << "the socket is removed on exit";
}

TEST_F(SingleInstanceTest, QuitEndsAnInstanceShowingItsAboutBox) {
    Child first(ProductArgs());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForListener(20s));
    EXPECT_EQ(RunProcess(Pointrix(), {"--about"}).exitCode, 0);
    // The --about process only passes the request on and ends, so the first instance gets a moment
    // to open its box before --quit arrives.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(RunProcess(Pointrix(), {"--quit"}).exitCode, 0);
    EXPECT_EQ(first.Wait(10s), 0);
}

TEST_F(SingleInstanceTest, AStaleSocketIsTakenOver) {
    const std::string path = platform::RunningInstanceSocketPath();
    {
        // A socket file nobody listens on, as a crashed instance leaves it.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // addr starts out zeroed and the copy stops one byte short of the end, so the path keeps
        // its closing zero.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        // bind fails when the path already exists, even for a dead socket.
        fs::remove(path);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Closing the descriptor does not remove the file, which leaves a socket that refuses
        // connections.
        close(fd);
    }
    ASSERT_TRUE(fs::exists(path));
    // The file is there but nobody answers, so its mere presence must not count as a running
    // instance. Otherwise the start below would hand over to nobody.
    ASSERT_FALSE(platform::IsGuiRunning());
    Child first(ProductArgs());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForListener(20s));
    EXPECT_EQ(RunProcess(Pointrix(), {"--quit"}).exitCode, 0);
    EXPECT_EQ(first.Wait(10s), 0);
}

TEST_F(SingleInstanceTest, AFileThatIsNotOurSocketIsNeverRemoved) {
    const std::string path = platform::RunningInstanceSocketPath();
    ASSERT_TRUE(WriteFile(path, "keep me"));
    // An ordinary file in the socket's place must stop the start and survive it. Taking over, as
    // with a dead socket, would destroy the user's data.
    const ProcessResult r = RunProcess(Pointrix(), ProductArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot listen"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(path), "keep me");
}

TEST_F(SingleInstanceTest, TheSocketIsPrivateToItsUser) {
    Child first(ProductArgs());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForListener(20s));
    struct stat st {};
    // lstat does not follow a symbolic link, so the check holds for the path itself and not for
    // something it points to.
    ASSERT_EQ(lstat(platform::RunningInstanceSocketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // 077 keeps the bits of group and others: mode 0700 gives 0, while 0755 would give 055.
    EXPECT_EQ(st.st_mode & 077, 0u) << "no access for group or others";
    EXPECT_EQ(RunProcess(Pointrix(), {"--quit"}).exitCode, 0);
    EXPECT_EQ(first.Wait(10s), 0);
}

TEST_F(SingleInstanceTest, AnOverlongOrUnfinishedLineIsDroppedAndTheNextOneAnswered) {
    Child first(ProductArgs());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForListener(20s));
    const std::string path = platform::RunningInstanceSocketPath();
    // Opens a raw connection, since SingleInstance::Send would send a proper message. The name
    // hides the system call inside this test, hence ::connect below.
    auto connect = [&path] {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        return fd;
    };
    const int overlong = connect();
    // 200 characters with no line end, more than the instance accepts as one message.
    const std::string junk(200, 'x');
    // MSG_NOSIGNAL turns a connection closed by the other side into an error return; otherwise
    // SIGPIPE could end the whole test program.
    ASSERT_EQ(send(overlong, junk.data(), junk.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(junk.size()));
    char reply[16];
    // Waits until the instance drops the connection. 0 is an orderly close and -1 a reset, which
    // can happen when data was left unread; more than 0 would be an answer.
    EXPECT_LE(recv(overlong, reply, sizeof reply, 0), 0) << "closed (or reset) without an answer";
    close(overlong);
    const int unfinished = connect();  // says nothing and stays: must not hold the others up
    std::string state;
    // Sent while the silent connection is still open. An instance that served one client at a time
    // would wait for that one and miss the 2000 ms.
    EXPECT_TRUE(gui::SingleInstance::Send(path, "state", 2000, &state));
    EXPECT_EQ(state, "visible");
    close(unfinished);
    EXPECT_EQ(RunProcess(Pointrix(), {"--quit"}).exitCode, 0);
    EXPECT_EQ(first.Wait(10s), 0);
}

TEST_F(SingleInstanceTest, TerminationGoesThroughTheTeardown) {
    Child first(ProductArgs());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForListener(20s));
    first.Signal(SIGTERM);
    // An unhandled SIGTERM would give 128 + 15 = 143. The 0 shows that the program caught the
    // signal and ended in its normal way.
    EXPECT_EQ(first.Wait(10s), 0);
    EXPECT_FALSE(fs::exists(platform::RunningInstanceSocketPath())) << "nothing stale is left";
}

// A separate helper program is used because the exit of a whole process is measured. It reports
// the length of its teardown itself, and the test also times the run from outside.
TEST(TeardownTest, AWorkerThatDoesNotStopInTimeDoesNotHoldTheProcess) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = RunProcess((BinDir() / "pointrix_teardown_helper").string(), {});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("stopped_in_time=0"), std::string::npos) << r.out;
    const auto pos = r.out.find("teardown_ms=");
    ASSERT_NE(pos, std::string::npos);
    // 12 is the length of "teardown_ms=", so the number is read from just behind it and ends at
    // the first character that is not a digit.
    const long long ms = std::atoll(r.out.c_str() + pos + 12);
    // The lower bound shows that the worker was given its 1000 ms, less 50 ms of slack, before it
    // was left behind.
    EXPECT_GE(ms, 950);
    EXPECT_LT(ms, 2500) << "the wait is bounded at 1000 ms";
    EXPECT_LT(took, 3800ms) << "exit does not wait for the stuck cycle";
}

TEST(ScreenshotTest, MainWindowUnderXvfbIsNotBlank) {
    const std::string xvfb = XvfbRun();
    if (xvfb.empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = POINTRIX_TEST_ARTEFACTS;
    fs::create_directories(dir);
    const fs::path png = dir / "pointrix-main-window.png";
    // Without this, a picture from an earlier run could hide that nothing was written now.
    fs::remove(png);
    std::vector<std::string> args = {"-a",           "-s",           "-screen 0 1600x1000x24",
                                     "/usr/bin/env", "-u",           "QT_QPA_PLATFORM",
                                     Pointrix(),     "--screenshot", png.string()};
    const auto product = ProductArgs();
    args.insert(args.end(), product.begin(), product.end());
    const ProcessResult r = RunProcess(xvfb, WithOwnDisplay(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QImage shot(QString::fromStdString(png.string()));
    ASSERT_FALSE(shot.isNull()) << png;
    EXPECT_EQ(shot.size(), QSize(1300, 788));
    std::set<QRgb> colours;
    // Every seventh pixel each way gives 186 x 113 = 21018 samples at the size checked above. More
    // than 20 colours among them rules out an empty window but says nothing about the layout.
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7) {
            colours.insert(shot.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 20u) << "a blank or single-colour window";
}

}  // namespace
}  // namespace pointrix::test
