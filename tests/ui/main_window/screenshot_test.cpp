// The real program under Xvfb: its window grabbed for three states.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// A failed run fills error and leaves image null. A run that ended well leaves error empty, but
// image can still be null if the file did not load, so callers check error first and then image.
struct Shot {
    QImage image;
    std::string error;
};

// Runs pointrix in its own settings folder; lcid 0 leaves the language to start-up.
Shot TakeScreenshot(const std::string& name, const std::vector<std::string>& extraArgs, int lcid) {
    const fs::path dir = fs::path(POINTRIX_TEST_ARTEFACTS) / "main_window";
    fs::create_directories(dir);
    const fs::path png = dir / (name + ".png");
    // The artefact folder outlives the test, so a picture from an earlier run would otherwise load
    // as if this run had drawn it.
    fs::remove(png);
    TempDir home;
    // The settings file sits under the folder that XDG_CONFIG_HOME names below. With lcid 0
    // nothing is written and the program starts without a settings file.
    if (lcid != 0 && !WriteFile(home / "config" / "Pointrix" / "settings.ini",
                                "[settings]\nLCID=" + std::to_string(lcid) + "\n")) {
        return {{}, "cannot write the settings"};
    }
    // The order matters: the options of xvfb-run, then env with its variables, then the program
    // with its own arguments. Dropping QT_QPA_PLATFORM keeps a platform chosen for the tests, such
    // as offscreen, from keeping the program off the X server.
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
    // Appended last, so they reach pointrix and not xvfb-run or env.
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const ProcessResult r = RunProcess(XvfbRun(), WithOwnDisplay(args));
    if (r.exitCode != 0) {
        return {{}, "exit " + std::to_string(r.exitCode) + ": " + r.err};
    }
    return {QImage(QString::fromStdString(png.string())), {}};
}

// Looks at every fifth pixel in both directions, which is enough to tell a drawn window from a
// blank one: 1300 x 788 gives 260 x 158 = 41080 samples.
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
    // Images of unequal size count as wholly different, which also keeps the reads from b inside
    // its bounds.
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
    // Two empty images of the same size have no samples and count as equal.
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
    // At 1300 x 788 the step of 3 gives 434 x 263 = 114142 samples, so 0.01 asks for more than
    // 1141 differing ones.
    EXPECT_GT(Difference(wired.image, none.image), 0.01) << "the device list against the notice";
    // Both shots show the same page and mouse and differ in language, so the bar is ten times
    // lower: more than 114 samples.
    EXPECT_GT(Difference(wired.image, chinese.image), 0.001) << "the texts differ";
    EXPECT_GT(Difference(none.image, chinese.image), 0.01);
}

// Left and right edge of the light text (the page captions are white on a
// dark strip) in a band of the image; {-1, -1} when there is none.
std::pair<int, int> InkExtent(const QImage& image, const QRect& band) {
    // -1 means no light pixel so far. Any column beats it for right, but left needs its own test
    // below, because min with -1 would stay at -1.
    int left = -1;
    int right = -1;
    // QRect edges are inclusive: a band at y 84 with height 32 ends at bottom() 115, hence the <=
    // in both loops.
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must be bright, so a strong colour such as (255, 100, 100) is not
            // taken for text.
            if (c.red() > 170 && c.green() > 170 && c.blue() > 170) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// Both pages give their caption the same control id; each must show its own text.
TEST(MainWindowScreenshotTest, TheLightingTitleAndTheVersionCaptionShowTheirOwnTexts) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    // The caption strip of a feature page: 15 px into the backdrop at (230, 80), 40 px high.
    const QRect band(240, 84, 400, 32);
    for (int lcid : {1033, 2052}) {
        SCOPED_TRACE(lcid);
        const std::string tag = std::to_string(lcid);
        const Shot lighting =
            TakeScreenshot("lighting-" + tag, {"--simulate", "vireo:cable", "--page", "4"}, lcid);
        const Shot version =
            TakeScreenshot("version-" + tag, {"--simulate", "vireo:cable", "--page", "5"}, lcid);
        ASSERT_TRUE(lighting.error.empty()) << lighting.error;
        ASSERT_TRUE(version.error.empty()) << version.error;
        const auto [vLeft, vRight] = InkExtent(version.image, band);
        // Checked before the ratio: a blank band returns {-1, -1}, which the width formula would
        // turn into 1 pixel and so into a huge ratio.
        ASSERT_GE(vLeft, 0) << "the version page's caption is blank";
        const auto [lLeft, lRight] = InkExtent(lighting.image, band);
        ASSERT_GE(lLeft, 0) << "the lighting page's title is blank";
        // Text 265 names the page twice as long as text 76 in both languages
        // ("Lighting Settings" / "Settings", four characters against two).
        const double ratio = static_cast<double>(lRight - lLeft + 1) / (vRight - vLeft + 1);
        // Two captions with the same text would give a ratio of 1.0. Widths of 150 and 75 pixels
        // give 2.0, inside the range; the bounds leave room for glyph widths that are not exactly
        // proportional to the text length.
        EXPECT_GT(ratio, 1.6) << "the lighting title shows the version caption's text";
        EXPECT_LT(ratio, 2.6);
    }
}

}  // namespace
}  // namespace pointrix::test
