// The real program under Xvfb with the version page open, kept for a look.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

TEST(VersionPageScreenshotTest, TheVersionPageOfAWiredMouse) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "version_page";
    fs::create_directories(dir);
    const fs::path png = dir / "version-page-1033.png";
    // A picture left by an earlier run would otherwise pass the checks below even if the program
    // wrote none.
    fs::remove(png);
    // The config, data and runtime folders all point in here, so the user's own settings neither
    // affect the picture nor get changed.
    TempDir home;
    ASSERT_TRUE(
        WriteFile(home / "config" / "Pointrix" / "settings.ini", "[settings]\nLCID=1033\n"));
    // xvfb-run takes a free display number with -a and hands the -s text to the server. env then
    // drops QT_QPA_PLATFORM, because a value inherited from the test run, such as offscreen, would
    // keep the program off that display. The screen is larger than the 1300x788 window expected
    // below.
    const std::vector<std::string> args = {"-a",
                                           "-s",
                                           "-screen 0 1600x1000x24",
                                           "/usr/bin/env",
                                           "-u",
                                           "QT_QPA_PLATFORM",
                                           "XDG_CONFIG_HOME=" + (home / "config").string(),
                                           "XDG_DATA_HOME=" + (home / "data").string(),
                                           "XDG_RUNTIME_DIR=" + home.path().string(),
                                           (BinDir() / "pointrix").string(),
                                           "--product-dir",
                                           ProductDataDir().string(),
                                           "--simulate",
                                           "vireo:cable",
                                           "--page",
                                           "5",
                                           "--screenshot",
                                           png.string()};
    const ProcessResult r = RunProcess(XvfbRun(), WithOwnDisplay(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(png.string()));
    // QImage is null when the file is missing or cannot be decoded, so this also proves that a
    // picture was written.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1300, 788));
}

}  // namespace
}  // namespace pointrix::test
