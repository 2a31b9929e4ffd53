// The macro page drawn under Xvfb for a simulated wired mouse, kept under
// the build tree for a look by eye.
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

TEST(MacroPageScreenshotTest, SimulatedWiredMouseUnderXvfb) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "macro_page";
    fs::create_directories(dir);
    const fs::path shot = dir / "macro-page-wired.png";
    fs::remove(shot);
    TempDir work;
    const ProcessResult r = RunProcess(
        XvfbRun(),
        WithOwnDisplay({"-a", "-s", "-screen 0 1600x1000x24", "/usr/bin/env", "-u",
                        "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR=" + work.path().string(),
                        (BinDir() / "pointrix_macro_page_shot").string(), ProductDataDir().string(),
                        work.path().string(), shot.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1000);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 50u) << "a drawn page, not an empty window";
}

}  // namespace
}  // namespace pointrix::test
