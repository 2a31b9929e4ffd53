// The frameless window dragged by its title strip on a real X server, with
// and without a window manager: it moves by the drag's distance.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Looks in three fixed folders and not in PATH. The tool must be executable for the user running
// the tests.
bool OnPath(const std::string& tool) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        if (access((fs::path(dir) / tool).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// The positions stay at -1 until the script reports them, so a test can tell a missing report from
// a real position.
struct Drag {
    int beforeX = -1, beforeY = -1, afterX = -1, afterY = -1;
    std::string output;
};

// Runs the script on a virtual display of its own and reads the window's position before and after
// the drag. The manager and target names go to the script as they are. The exit code is not part
// of the result: a script that stops early shows up as positions still at -1.
Drag DragWindow(int dx, int dy, const std::string& manager = "openbox",
                const std::string& target = "main") {
    TempDir home;
    WriteFile(home / "config" / "Pointrix" / "settings.ini", "[settings]\nLCID=1033\n");
    const fs::path script = fs::path(POINTRIX_SOURCE_DIR) / "tests/ui/main_window/drag_under_wm.sh";
    const ProcessResult r = RunProcess(
        XvfbRun(), WithOwnDisplay({"-a", "-s", "-screen 0 1600x1000x24", "/bin/bash",
                                   script.string(), (BinDir() / "pointrix").string(),
                                   ProductDataDir().string(), home.path().string(),
                                   std::to_string(dx), std::to_string(dy), manager, target}));
    Drag d;
    // Both streams are kept for the failure messages, while the positions are read from standard
    // output alone.
    d.output = r.out + r.err;
    std::istringstream lines(r.out);
    std::string word;
    // Goes word by word and skips what it does not know. "before 150 106 after 250 156" gives
    // beforeX 150, beforeY 106, afterX 250 and afterY 156, a drag by 100 and 50.
    while (lines >> word) {
        if (word == "before") {
            lines >> d.beforeX >> d.beforeY;
        } else if (word == "after") {
            lines >> d.afterX >> d.afterY;
        }
    }
    return d;
}

TEST(WindowMoveTest, ADragUnderAWindowManagerMovesTheWindowByItsDistance) {
    if (XvfbRun().empty() || !OnPath("openbox") || !OnPath("xdotool")) {
        GTEST_SKIP() << "xvfb-run, openbox or xdotool is not installed (scripts/setup)";
    }
    struct Case {
        int dx;
        int dy;
    };
    // One drag in each direction, so a lost sign or a distance taken as absolute would show.
    for (const Case c : {Case{100, 50}, Case{-100, -40}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        const Drag d = DragWindow(c.dx, c.dy);
        // Must come before the comparison, as two unset positions would only show up as a distance
        // of 0 and hide the real cause, which the output tells.
        ASSERT_GE(d.beforeX, 0) << d.output;
        ASSERT_GE(d.afterX, 0) << d.output;
        // The window is held by the point pressed, not by its corner.
        EXPECT_EQ(d.afterX - d.beforeX, c.dx) << d.output;
        EXPECT_EQ(d.afterY - d.beforeY, c.dy) << d.output;
    }
}

TEST(WindowMoveTest, WithoutAWindowManagerTheWindowAndItsDialogsMoveByHand) {
    if (XvfbRun().empty() || !OnPath("xdotool")) {
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/setup)";
    }
    struct Case {
        const char* target;
        int dx;
        int dy;
    };
    // Each case starts a new program and display, so no drag begins where an earlier one ended.
    // The dialog gets two cases with opposite signs on both axes.
    for (const Case c : {Case{"main", 100, 50}, Case{"about", -120, 60}, Case{"about", 80, -30}}) {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.dx) + "," +
                     std::to_string(c.dy));
        const Drag d = DragWindow(c.dx, c.dy, "none", c.target);
        ASSERT_GE(d.beforeX, 0) << d.output;
        ASSERT_GE(d.afterX, 0) << d.output;
        EXPECT_EQ(d.afterX - d.beforeX, c.dx) << d.output;
        EXPECT_EQ(d.afterY - d.beforeY, c.dy) << d.output;
    }
}

TEST(WindowMoveTest, ADialogUnderAWindowManagerMovesByTheDragDistance) {
    if (XvfbRun().empty() || !OnPath("openbox") || !OnPath("xdotool")) {
        GTEST_SKIP() << "xvfb-run, openbox or xdotool is not installed (scripts/setup)";
    }
    // Joins the two setups above: the dialog as the target, this time with openbox running.
    const Drag d = DragWindow(-90, 70, "openbox", "about");
    ASSERT_GE(d.beforeX, 0) << d.output;
    ASSERT_GE(d.afterX, 0) << d.output;
    EXPECT_EQ(d.afterX - d.beforeX, -90) << d.output;
    EXPECT_EQ(d.afterY - d.beforeY, 70) << d.output;
}

}  // namespace
}  // namespace pointrix::test
