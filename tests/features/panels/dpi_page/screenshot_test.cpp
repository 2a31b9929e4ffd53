// The page drawn under Xvfb for a simulated wired mouse.
#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Runs separate programs under a virtual X display and judges the pictures they save. The first
// test uses a helper that draws the page and the DPI notice, the second the program itself with a
// simulated mouse. Each test removes its old picture, runs the process, requires exit code 0, and
// only then loads the file and checks its size and number of colours. Colours are counted on every
// fourth pixel in both directions, which is enough to tell a drawn page from an empty one.
std::size_t ColourCount(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

TEST(DpiPageScreenshotTest, WiredMouseUnderXvfb) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "dpi_page";
    fs::create_directories(dir);
    const fs::path page = dir / "dpi-page-wired.png";
    const fs::path notice = dir / "dpi-notice.png";
    // A picture left by an earlier run would otherwise satisfy the checks even if the helper wrote
    // nothing.
    fs::remove(page);
    fs::remove(notice);
    TempDir work;
    // With -a, xvfb-run looks for a free display number, so runs side by side do not collide.
    // QT_QPA_PLATFORM is unset because a value such as offscreen would keep Qt off the virtual
    // display.
    const ProcessResult r = RunProcess(
        XvfbRun(),
        WithOwnDisplay({"-a", "-s", "-screen 0 1600x1000x24", "/usr/bin/env", "-u",
                        "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR=" + work.path().string(),
                        (BinDir() / "pointrix_dpi_page_shot").string(), ProductDataDir().string(),
                        work.path().string(), page.string(), notice.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage window(QString::fromStdString(page.string()));
    const QImage tip(QString::fromStdString(notice.string()));
    ASSERT_FALSE(window.isNull());
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(window.size(), QSize(1300, 788));
    EXPECT_EQ(tip.size(), QSize(300, 130));
    // A 1300 x 788 window gives 325 x 197 samples, so more than 40 colours is a low bar for a
    // drawn page.
    EXPECT_GT(ColourCount(window), 40u) << "a blank or single-colour page";
    EXPECT_GT(ColourCount(tip), 4u);
}

// The program itself with its worker and the simulator: the tab opened by --page.
TEST(DpiPageScreenshotTest, TheProgramOpensThePageForASimulatedWiredMouse) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "dpi_page";
    fs::create_directories(dir);
    const fs::path png = dir / "program-page-2-wired.png";
    fs::remove(png);
    // Configuration, data and runtime files all go below this directory, so the user's own
    // settings neither affect the picture nor get changed.
    TempDir home;
    const ProcessResult r = RunProcess(
        XvfbRun(),
        WithOwnDisplay({"-a", "-s", "-screen 0 1600x1000x24", "/usr/bin/env", "-u",
                        "QT_QPA_PLATFORM", "XDG_CONFIG_HOME=" + (home / "config").string(),
                        "XDG_DATA_HOME=" + (home / "data").string(),
                        "XDG_RUNTIME_DIR=" + home.path().string(), (BinDir() / "pointrix").string(),
                        "--product-dir", ProductDataDir().string(), "--simulate", "vireo:cable",
                        "--page", "2", "--screenshot", png.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage shot(QString::fromStdString(png.string()));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(1300, 788));
    EXPECT_GT(ColourCount(shot), 40u);
}

}  // namespace
}  // namespace pointrix::test
