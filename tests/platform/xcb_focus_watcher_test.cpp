#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/xcb_focus_watcher.h"
#include "support/temp_dir.h"
#include "support/x_session.h"

namespace pointrix::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A test window: the program (under the file name `program`, told it is
// `argv0`) with its class hint.
struct TestWindow {
    TestWindow(const XSession& x, const fs::path& program, const std::string& argv0,
               const std::string& instance, const std::string& cls,
               std::vector<std::string> machine = {})
        : process(program, WithMachine({argv0, instance, cls}, std::move(machine)),
                  {x.DisplayEnv()}) {
        if (const auto line = process.ReadLine(10s)) {
            id = static_cast<std::uint32_t>(std::stoul(*line));
        }
    }
    static std::vector<std::string> WithMachine(std::vector<std::string> argv,
                                                std::vector<std::string> machine) {
        argv.insert(argv.end(), machine.begin(), machine.end());
        return argv;
    }
    TestProgram process;
    std::uint32_t id = 0;
};

std::string ThisHost() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// The changes the watcher reports until the window manager has made
// `window` the active one and the watcher has said so.
std::vector<FocusedWindow> ChangesUntil(FocusWatcher& watcher, std::uint32_t window) {
    std::vector<FocusedWindow> all;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end && (all.empty() || all.back().window != window)) {
        pollfd fd{watcher.EventFd(), POLLIN, 0};
        poll(&fd, 1, 100);
        for (auto& change : watcher.TakeChanges()) {
            all.push_back(std::move(change));
        }
    }
    return all;
}

class FocusWatching : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok()) << x_.error();
        // A copy under a game's name: /proc/<pid>/exe names the copy.
        racer_ = dir_ / "nebula-racer";
        fs::copy_file(TestWindowProgram(), racer_);
        fs::permissions(racer_, fs::perms::owner_all);
    }
    XSession x_{true};
    TempDir dir_;
    fs::path racer_;
};

TEST_F(FocusWatching, EachChangeOfTheActiveWindowNamesItsProgramAndClass) {
    TestWindow racer(x_, racer_, "nebula-racer", "nebula", "Nebula");
    TestWindow hauler(x_, TestWindowProgram(), "C:\\Games\\Star Hauler\\StarHauler.exe",
                      "steam_app_4410", "steam_app_4410");
    ASSERT_NE(racer.id, 0u) << racer.process.ErrorOutput();
    ASSERT_NE(hauler.id, 0u) << hauler.process.ErrorOutput();
    // New windows may take the focus on their own; that is over first.
    ASSERT_TRUE(x_.Activate(hauler.id));
    ASSERT_TRUE(x_.WaitActive(hauler.id, 10s));
    XcbFocusWatcher watcher(x_.display());
    std::string why;
    ASSERT_TRUE(watcher.Start(&why)) << why;
    ASSERT_GE(watcher.EventFd(), 0);

    ASSERT_TRUE(x_.Activate(racer.id));
    auto changes = ChangesUntil(watcher, racer.id);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(),
              (FocusedWindow{racer.id, racer.process.pid(), "nebula-racer", "nebula", "Nebula"}));
    const auto current = watcher.Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(*current, changes.back());

    ASSERT_TRUE(x_.Activate(hauler.id));
    changes = ChangesUntil(watcher, hauler.id);
    ASSERT_FALSE(changes.empty());
    // The manager may name no window for a moment between two.
    for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
        EXPECT_EQ(changes[i].window, 0u) << i;
    }
    EXPECT_EQ(changes.back().program, "StarHauler.exe");
    EXPECT_EQ(changes.back().className, "steam_app_4410");

    // Asked again for the window already in front: no change to report.
    ASSERT_TRUE(x_.Activate(hauler.id));
    ASSERT_TRUE(x_.Activate(racer.id));
    changes = ChangesUntil(watcher, racer.id);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().window, racer.id);
    for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
        EXPECT_EQ(changes[i].window, 0u) << i;
    }
}

TEST_F(FocusWatching, AWindowOfAnotherMachineIsKnownByItsClassAlone) {
    // Its process id belongs to that machine: the local process that happens
    // to have the number (here the window's own, a "nebula-racer") is not it.
    const struct {
        std::string machine;
        bool local;
    } cases[] = {
        {"render-farm.example.org", false},
        {ThisHost(), true},
        {ThisHost() + ".example.org", true},
    };
    XcbFocusWatcher watcher(x_.display());
    std::string why;
    ASSERT_TRUE(watcher.Start(&why)) << why;
    // All open at once: a window gone may leave its id to the next one.
    std::vector<std::unique_ptr<TestWindow>> windows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        windows.push_back(std::make_unique<TestWindow>(
            x_, racer_, "nebula-racer", "nebula", "Nebula", std::vector<std::string>{c.machine}));
        const TestWindow& w = *windows.back();
        ASSERT_NE(w.id, 0u) << w.process.ErrorOutput();
        ASSERT_TRUE(x_.Activate(w.id));
        const auto changes = ChangesUntil(watcher, w.id);
        ASSERT_FALSE(changes.empty()) << "no change to window " << w.id << " of " << windows.size();
        EXPECT_EQ(changes.back(),
                  (FocusedWindow{w.id, c.local ? w.process.pid() : 0, c.local ? "nebula-racer" : "",
                                 "nebula", "Nebula"}));
    }
}

TEST(FocusWatcherStart, DesktopsWhereFocusCannotBeFollowed) {
    XSession bare(false);
    ASSERT_TRUE(bare.ok()) << bare.error();
    XcbFocusWatcher noManager(bare.display());
    std::string why;
    EXPECT_FALSE(noManager.Start(&why));
    EXPECT_NE(why.find("no window manager"), std::string::npos) << why;
    EXPECT_EQ(noManager.EventFd(), -1);
    EXPECT_TRUE(noManager.TakeChanges().empty());
    EXPECT_FALSE(noManager.Current());

    XcbFocusWatcher noServer(":9876");
    EXPECT_FALSE(noServer.Start(&why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
}

TEST(FocusWatcherStart, AWaylandSessionWithoutXWayland) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    XcbFocusWatcher watcher;
    std::string why;
    EXPECT_FALSE(watcher.Start(&why));
    EXPECT_NE(why.find("Wayland"), std::string::npos) << why;
    unsetenv("WAYLAND_DISPLAY");
    if (display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace pointrix::test
