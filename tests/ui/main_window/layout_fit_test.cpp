// Every page, pop-up and open drop-down list in every shipped language, and
// at twice the scale in English and Chinese: the real program under Xvfb
// checks that each text of ours fits its control and no control lies over
// another (--check-layout), and keeps the pictures in the build tree's
// test-artefacts/layout/.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/xvfb.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

constexpr int kShippedLanguages[] = {1033, 2052, 1031, 1036, 3082, 1046, 1040,
                                     1045, 1049, 1055, 1041, 1042, 1028};

// The three models cover every page and every button-picture layout; an
// empty one is the window without a mouse.
const std::vector<std::string> kModels = {"vireo:cable", "talon_wireless:receiver",
                                          "kestrel_mini:cable", ""};

struct Check {
    // Stays -1 when the program was not run, which differs from both the 0 and the 1 that the
    // tests expect.
    int exitCode = -1;
    std::string report;  // one line per problem
    std::string err;
};

// One run of the program in its own settings folder, language `lcid`.
Check RunCheck(const fs::path& pictures, int lcid, const std::string& model, int scale,
               const fs::path& productDir) {
    // Holds the configuration, data and runtime folders of this one run, so neither the user's own
    // settings nor an earlier run can change the result.
    TempDir home;
    if (!WriteFile(home / "config" / "Pointrix" / "settings.ini",
                   "[settings]\nLCID=" + std::to_string(lcid) + "\n")) {
        // The reason goes into err, which the callers print when the exit code is not the expected
        // one.
        return {-1, {}, "cannot write the settings"};
    }
    // Pictures of an earlier run would otherwise be counted as if this run had saved them.
    fs::remove_all(pictures);
    // The arguments up to the screen are for xvfb-run; from /usr/bin/env on they are the command
    // it starts. env drops QT_QPA_PLATFORM so that a platform chosen for the test process doesn't
    // carry over to the program. The screen has to hold the window at twice the scale: 1300 by 788
    // becomes 2600 by 1576, which fits in 2800 by 1800.
    std::vector<std::string> args = {"-a",
                                     "-s",
                                     "-screen 0 2800x1800x24",
                                     "/usr/bin/env",
                                     "-u",
                                     "QT_QPA_PLATFORM",
                                     "QT_SCALE_FACTOR=" + std::to_string(scale),
                                     "XDG_CONFIG_HOME=" + (home / "config").string(),
                                     "XDG_DATA_HOME=" + (home / "data").string(),
                                     "XDG_RUNTIME_DIR=" + home.path().string(),
                                     (BinDir() / "pointrix").string(),
                                     "--product-dir",
                                     productDir.string(),
                                     "--check-layout",
                                     pictures.string()};
    if (!model.empty()) {
        // Without this option the program runs with no simulated mouse, which is what the empty
        // model stands for.
        args.insert(args.end(), {"--simulate", model});
    }
    const ProcessResult r = RunProcess(XvfbRun(), WithOwnDisplay(args));
    // Written after the run, since the folder was emptied before it. The result is not checked
    // because the same text goes back to the caller.
    WriteFile(pictures / "report.txt", r.out);
    return {r.exitCode, r.out, r.err};
}

// Counts the .png files whose name contains the given text; the default matches each of them. The
// iterator throws if the folder does not exist, so a run that saved nothing at all fails the test
// here.
std::size_t Pictures(const fs::path& dir, const std::string& containing = ".png") {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The condition adds 0 or 1. Testing the extension as well keeps report.txt out of the
        // count.
        n += entry.path().extension() == ".png" && name.find(containing) != std::string::npos;
    }
    return n;
}

struct Variant {
    int lcid;
    int scale;
};

// GoogleTest finds this by the argument's namespace and prints it for a failing case, where it
// would otherwise show the raw bytes of the struct.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << "language " << v.lcid << " at " << v.scale << "x";
}

class LayoutFitTest : public ::testing::TestWithParam<Variant> {};

TEST_P(LayoutFitTest, EveryPageShowsEveryTextWholeAndNoControlOverAnother) {
    // An empty path means there is no virtual display to run under, so the case is skipped and
    // doesn't count as a failure.
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const Variant v = GetParam();
    // Names the picture folder: "1033" at the normal scale and "1033@2x" at twice the scale, so
    // the two runs of one language don't overwrite each other.
    const std::string tag =
        std::to_string(v.lcid) + (v.scale != 1 ? "@" + std::to_string(v.scale) + "x" : "");
    for (const std::string& model : kModels) {
        // rfind from position 0 can only match at the start, so this asks whether the name begins
        // with "kestrel". At twice the scale three models are left to run.
        if (v.scale != 1 && model.rfind("kestrel", 0) == 0) {
            continue;  // same pages as the first model, fewer buttons
        }
        // "vireo:cable" becomes "vireo"; the empty model needs a name of its own to get a folder.
        const std::string name = model.empty() ? "no-mouse" : model.substr(0, model.find(':'));
        SCOPED_TRACE("language " + tag + ", " + name);
        const fs::path pictures = fs::path(POINTRIX_TEST_ARTEFACTS) / "layout" / tag / name;
        const Check c = RunCheck(pictures, v.lcid, model, v.scale, ProductDataDir());
        EXPECT_EQ(c.exitCode, 0) << c.report << c.err.substr(0, 2000);
        // These checks are EXPECT and not ASSERT, so a fault in one model still lets the remaining
        // models run and leave their pictures.
        EXPECT_GE(Pictures(pictures), model.empty() ? 2u : 5u) << "pages saved in " << pictures;
        // The windows a page opens, and the lists of its drop-downs, each a picture.
        std::vector<std::string> windows = {"page-settings-rules.png",
                                            "page-settings-rules-countdown.png"};
        if (!model.empty()) {
            // These two are asked for only with a mouse; the two rules windows above are expected
            // without one as well.
            windows.insert(windows.end(), {"page-2-colour.png", "page-dpi-popup.png"});
        }
        for (const std::string& window : windows) {
            EXPECT_TRUE(fs::exists(pictures / window)) << window << " in " << pictures;
        }
        EXPECT_GE(Pictures(pictures, "page-settings-list-"), 1u) << pictures;
        EXPECT_GE(Pictures(pictures, "page-2-list-"), 1u) << pictures;
    }
}

// Thirteen languages at the normal scale and two of them again at double scale make fifteen cases.
INSTANTIATE_TEST_SUITE_P(Languages, LayoutFitTest,
                         ::testing::Values(Variant{1033, 1}, Variant{2052, 1}, Variant{1031, 1},
                                           Variant{1036, 1}, Variant{3082, 1}, Variant{1046, 1},
                                           Variant{1040, 1}, Variant{1045, 1}, Variant{1049, 1},
                                           Variant{1055, 1}, Variant{1041, 1}, Variant{1042, 1},
                                           Variant{1028, 1}, Variant{1033, 2}, Variant{2052, 2}),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             // Gives names such as "1033_at_1x". GoogleTest accepts only letters,
                             // digits and underscores here, so the "@" of the folder tag can't be
                             // used.
                             return std::to_string(param.param.lcid) + "_at_" +
                                    std::to_string(param.param.scale) + "x";
                         });

// A product folder like the shipped one whose English text `number` is `text`.
bool PlantText(const fs::path& product, int number, const QString& text) {
    // Everything but the language folder is linked instead of copied. That folder must be a real
    // one, because writing through a link would change the product's own text file.
    for (const auto& entry : fs::directory_iterator(ProductDataDir())) {
        if (entry.path().filename() != "language") {
            fs::create_symlink(entry.path(), product / entry.path().filename());
        }
    }
    fs::create_directories(product / "language");
    QFile in(QString::fromStdString((ProductDataDir() / "language" / "1033.lan").string()));
    // A false result stops the test, which would otherwise check a product without the planted
    // text.
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray raw = in.readAll();
    // The file is UTF-16 with a two-byte mark in front. The mark is skipped and the rest counted
    // in units of two bytes, so 10 bytes give 4 units. The bytes are taken in the machine's own
    // order, which must be little-endian.
    QString all = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2),
                                     (raw.size() - 2) / 2);
    QStringList lines = all.split(QStringLiteral("\r\n"));
    // The "=" belongs to the key: without it, 100 would also match a line that begins with 1000.
    const QString key = QString::number(number) + '=';
    bool found = false;
    for (QString& line : lines) {
        if (line.startsWith(key)) {
            line = key + text;
            found = true;
        }
    }
    all = lines.join(QStringLiteral("\r\n"));
    // Puts back the mark that was skipped on reading. The length is given explicitly so that
    // exactly these two bytes are taken.
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(all.utf16()), all.size() * 2);
    // When no line had the number, nothing is written and the result is false.
    return found && WriteFile(product / "language" / "1033.lan", out.toStdString());
}

struct Planted {
    const char* where;
    int number;  // the English text replaced
    const char* text;
    // The page as the report names it, which for a window over a page is that window's name.
    std::string page;
    std::string control;
};

void PrintTo(const Planted& p, std::ostream* os) {
    *os << "text " << p.number << " in " << p.where;
}

// 100: the caption of the button page; 775: the label of the rules window's
// profile choice (a window of its own over the settings page).
const Planted kPlanted[] = {
    {"a page", 100, "Button settings of the mouse as it is plugged in now", "1", "MText_64"},
    {"the rules window", 775, "Profile that the program in front switches to", "settings-rules",
     "MText_51"},
};

class LayoutFitCheckTest : public ::testing::TestWithParam<Planted> {};

// Proves that the check can fail at all: one text too long for its control is planted, and the
// report must name that control and no other.
TEST_P(LayoutFitCheckTest, APlantedTooLongTextFailsNamingItsControlAndWidths) {
    if (XvfbRun().empty()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const Planted& p = GetParam();
    // The program reads the product from here while it runs, so the folder has to live until
    // RunCheck returns.
    TempDir product;
    const QString planted = QString::fromUtf8(p.text);
    ASSERT_TRUE(PlantText(product.path(), p.number, planted));
    const fs::path pictures =
        fs::path(POINTRIX_TEST_ARTEFACTS) / "layout" / ("planted-" + std::to_string(p.number));
    const Check c = RunCheck(pictures, 1033, "vireo:cable", 1, product.path());
    // 1 is the exit code for a layout with problems, as 0 is for one without.
    EXPECT_EQ(c.exitCode, 1) << c.report << c.err.substr(0, 2000);
    // Builds the start of the report line, for example: language 1033 page 1: MText_64 "Button
    // settings of the mouse as it is plugged in now": cut short, needs. The two widths follow
    // directly after it.
    const std::string line = "language 1033 page " + p.page + ": " + p.control + " \"" +
                             planted.toStdString() + "\": cut short, needs ";
    const std::size_t at = c.report.find(line);
    ASSERT_NE(at, std::string::npos) << c.report;
    int needed = 0;
    int has = 0;
    // Reading starts right behind the matched text, and sscanf returns how many numbers it
    // converted, so 2 means that both widths were there.
    ASSERT_EQ(std::sscanf(c.report.c_str() + at + line.size(), "%d px, has %d px", &needed, &has),
              2)
        << c.report;
    EXPECT_GT(needed, has);
    // Keeps a control that collapsed to almost no width from passing as a text that is too long.
    EXPECT_GT(has, 50);
    // Nothing else is reported: the planted text alone, on the page and its panels.
    std::size_t lines = 0;
    const std::string control = ": " + p.control + " \"";
    // Stepping one character past each match lets the next search find the following line and not
    // the same one again.
    for (std::size_t from = 0;
         (from = c.report.find("language 1033 page ", from)) != std::string::npos; ++from) {
        ++lines;
        // The first colon after the match ends the page name, so comparing from there checks the
        // control alone. The same control may be reported for several pages.
        EXPECT_EQ(c.report.compare(c.report.find(':', from), control.size(), control), 0)
            << c.report.substr(from, c.report.find('\n', from) - from);
    }
    EXPECT_GE(lines, 1u);
}

INSTANTIATE_TEST_SUITE_P(Planted, LayoutFitCheckTest, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& param) {
                             return "text_" + std::to_string(param.param.number);
                         });

}  // namespace
}  // namespace pointrix::test
