// The page under Xvfb: drawn by the real toolkit on a real display.
#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Samples every fifth pixel in both directions, which is 260 by 158 points for a window of 1300 by
// 788. Repeated colours count once.
std::size_t ColourCount(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

// The -a option lets xvfb-run pick a free display number. QT_QPA_PLATFORM is removed so that a
// platform set for the other tests cannot keep Qt off this display. Leading NAME=value entries of
// the command are read by env as variables for the program.
ProcessResult UnderXvfb(const std::vector<std::string>& command) {
    std::vector<std::string> args = {"-a",           "-s", "-screen 0 1600x1000x24",
                                     "/usr/bin/env", "-u", "QT_QPA_PLATFORM"};
    args.insert(args.end(), command.begin(), command.end());
    return RunProcess(XvfbRun(), WithOwnDisplay(std::move(args)));
}

void ExpectAWindow(const fs::path& png) {
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull()) << png;
    EXPECT_EQ(image.size(), QSize(1300, 788)) << png;
    // A blank or barely painted window would have the right size too, so the number of colours
    // shows that something was drawn.
    EXPECT_GT(ColourCount(image), 40u) << png;
}

TEST(ButtonPageScreenshot, AWiredVireoOnARealDisplay) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "button_page";
    fs::create_directories(dir);

    // The program itself, its worker and a simulated wired mouse.
    const fs::path page = dir / "buttons-vireo.png";
    // A picture from an earlier run would otherwise pass the checks even if the program saved
    // nothing.
    fs::remove(page);
    TempDir home;
    const ProcessResult program = UnderXvfb(
        {"XDG_CONFIG_HOME=" + (home / "config").string(),
         "XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + home.path().string(),
         (BinDir() / "pointrix").string(), "--product-dir", ProductDataDir().string(), "--simulate",
         "vireo:cable", "--page", "1", "--screenshot", page.string()});
    ASSERT_EQ(program.exitCode, 0) << program.err;
    ExpectAWindow(page);

    // The key panel open over a few stored functions.
    const fs::path key = dir / "buttons-vireo-key.png";
    fs::remove(key);
    TempDir data;
    const ProcessResult shot =
        UnderXvfb({(BinDir() / "pointrix_button_page_shot").string(), data.path().string(),
                   ProductDataDir().string(), key.string(), "key"});
    ASSERT_EQ(shot.exitCode, 0) << shot.err;
    ExpectAWindow(key);
}

}  // namespace
}  // namespace pointrix::test
