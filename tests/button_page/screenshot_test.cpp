// The page under Xvfb: drawn by the real toolkit on a real display.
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

// Samples every fifth pixel in both directions and counts the distinct values. A 1300 by 788
// picture gives 260 by 158, or 41080, samples.
std::size_t ColourCount(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

TEST(ButtonPageScreenshot, AWiredVireoOnARealDisplay) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "button_page";
    fs::create_directories(dir);
    for (const char* variant : {"list", "key"}) {
        const fs::path png = dir / (std::string("buttons-vireo-") + variant + ".png");
        // A picture left by an earlier run must go first, or it could pass the checks when this
        // run draws nothing.
        fs::remove(png);
        TempDir data;
        // env -u drops QT_QPA_PLATFORM for the child, so an inherited platform choice cannot keep
        // it off the Xvfb display.
        const ProcessResult r = RunProcess(
            XvfbRun(),
            WithOwnDisplay({"-a", "-s", "-screen 0 1600x1000x24", "/usr/bin/env", "-u",
                            "QT_QPA_PLATFORM", (BinDir() / "pointrix_button_page_shot").string(),
                            data.path().string(), ProductDataDir().string(), png.string(),
                            variant}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QImage image(QString::fromStdString(png.string()));
        ASSERT_FALSE(image.isNull()) << variant;
        EXPECT_EQ(image.size(), QSize(1300, 788)) << variant;
        // A blank or barely drawn window can have the right size, so the picture must also show
        // more than 40 sampled colours.
        EXPECT_GT(ColourCount(image), 40u) << variant;
    }
}

}  // namespace
}  // namespace pointrix::test
