// The real program under Xvfb: its window grabbed for three states.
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

struct Shot {
    QImage image;
    std::string error;
};

// Runs pointrix in its own settings folder; lcid 0 leaves the language to start-up.
Shot TakeScreenshot(const std::string& name, const std::vector<std::string>& extraArgs, int lcid) {
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "main_window";
    fs::create_directories(dir);
    const fs::path png = dir / (name + ".png");
    fs::remove(png);
    TempDir home;
    if (lcid != 0 && !WriteFile(home / "config" / "Pointrix" / "settings.ini",
                                "[settings]\nLCID=" + std::to_string(lcid) + "\n")) {
        return {{}, "cannot write the settings"};
    }
    std::vector<std::string> args = {"-a",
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
                                     "--screenshot",
                                     png.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const ProcessResult r = RunProcess(XvfbRun(), WithOwnDisplay(args));
    if (r.exitCode != 0) {
        return {{}, "exit " + std::to_string(r.exitCode) + ": " + r.err};
    }
    return {QImage(QString::fromStdString(png.string())), {}};
}

std::size_t ColourCount(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

// Share of sampled pixels that differ.
double Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return 1.0;
    }
    int differ = 0;
    int total = 0;
    for (int y = 0; y < a.height(); y += 3) {
        for (int x = 0; x < a.width(); x += 3) {
            ++total;
            differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return total > 0 ? static_cast<double>(differ) / total : 0.0;
}

TEST(MainWindowScreenshotTest, HomeNoDeviceAndSimplifiedChinese) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const Shot wired =
        TakeScreenshot("home-wired-1033", {"--simulate", "vireo:cable", "--page", "0"}, 1033);
    const Shot none = TakeScreenshot("no-device-1033", {}, 1033);
    const Shot chinese =
        TakeScreenshot("home-wired-2052", {"--simulate", "vireo:cable", "--page", "0"}, 2052);
    for (const Shot* s : {&wired, &none, &chinese}) {
        ASSERT_TRUE(s->error.empty()) << s->error;
        ASSERT_FALSE(s->image.isNull());
        EXPECT_EQ(s->image.size(), QSize(1300, 788));
        EXPECT_GT(ColourCount(s->image), 20u) << "a blank or single-colour window";
    }
    EXPECT_GT(Difference(wired.image, none.image), 0.01) << "the device list against the notice";
    EXPECT_GT(Difference(wired.image, chinese.image), 0.001) << "the texts differ";
    EXPECT_GT(Difference(none.image, chinese.image), 0.01);
}

}  // namespace
}  // namespace pointrix::test
