// The shipped language files against every text number the program can ask
// for: the fixed numbers of the windows, those named by the device
// description files and those written as literals at GetLanText calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "features/feature_texts.h"
#include "product_data/lan_file_check.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Every number the windows, dialogs, messages and light rows look up, plus the
// button names the device description files share.
std::set<int> FixedNumbers() {
    std::set<int> numbers = {
        1,   2,   3,   5,   6,   7,   11,  12,  15,  16,  17,  20,  22,  23,  25,  26,  27,  30,
        31,  32,  36,  38,  39,  50,  51,  52,  56,  57,  61,  71,  72,  73,  74,  75,  76,  85,
        86,  139, 140, 142, 150, 151, 152, 153, 154, 155, 160, 161, 162, 170, 171, 175, 176, 177,
        180, 181, 182, 183, 185, 186, 187, 250, 251, 252, 253, 254, 255, 256, 257, 258, 260, 265,
        266, 267, 268, 269, 270, 271, 272, 275, 276, 278, 279, 350, 351, 352, 353, 355, 357, 358,
        359, 397, 398, 404, 410, 411, 415, 416, 417, 501, 502, 503, 505, 506, 507, 508, 509, 511,
        512, 515, 516, 517, 525, 551, 552, 558, 570, 571, 576, 578, 580, 581, 582, 583, 596, 600,
        601, 603, 604, 605, 607, 608, 609, 611, 612, 615, 616, 630};
    const std::pair<int, int> ranges[] = {{100, 134}, {280, 285}, {360, 368}, {385, 395},
                                          {400, 403}, {531, 538}, {590, 594}, {700, 711}};
    for (const auto& [first, last] : ranges) {
        for (int n = first; n <= last; ++n) {
            numbers.insert(n);
        }
    }
    return numbers;
}

fs::path LanguageDir() {
    return ProductDataDir() / "language";
}

struct ShippedFile {
    fs::path path;
    LanTexts texts;
};

// Every shipped .lan file, checked; a malformed one fails the calling test.
std::vector<ShippedFile> LoadShipped() {
    std::vector<ShippedFile> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(LanguageDir(), ec)) {
        if (entry.path().extension() != ".lan") {
            continue;
        }
        std::string fault;
        auto texts = CheckLanFile(ReadFile(entry.path()), &fault);
        if (!texts) {
            ADD_FAILURE() << entry.path() << ": " << fault;
            continue;
        }
        files.push_back({entry.path(), std::move(*texts)});
    }
    std::sort(files.begin(), files.end(),
              [](const ShippedFile& a, const ShippedFile& b) { return a.path < b.path; });
    return files;
}

void ExpectEveryFileHas(const std::vector<ShippedFile>& files, const std::set<int>& numbers,
                        const std::string& askedBy) {
    for (const auto& file : files) {
        for (int n : numbers) {
            const auto it = file.texts.find(n);
            EXPECT_TRUE(it != file.texts.end() && !it->second.empty())
                << file.path.filename() << " lacks text " << n << " (" << askedBy << ")";
        }
    }
}

// All captures of group 1 of the pattern, as numbers.
std::set<int> CapturedNumbers(const std::string& text, const std::regex& pattern) {
    std::set<int> numbers;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        numbers.insert(std::stoi((*it)[1].str()));
    }
    return numbers;
}

TEST(LanguageFiles, ShippedFilesAreWellFormedUtf16) {
    for (const char* name : {"1033.lan", "2052.lan"}) {
        EXPECT_TRUE(fs::is_regular_file(LanguageDir() / name)) << name << " is not shipped";
    }
    const auto files = LoadShipped();  // reports every malformed file
    EXPECT_GE(files.size(), 2u);
}

const ShippedFile* FindShipped(const std::vector<ShippedFile>& files, const std::string& stem) {
    for (const auto& file : files) {
        if (file.path.stem() == stem) {
            return &file;
        }
    }
    return nullptr;
}

// English is the reference: every other file has exactly its numbers.
TEST(LanguageFiles, EveryFileHasTheNumbersOfTheEnglishOne) {
    const auto files = LoadShipped();
    const ShippedFile* english = FindShipped(files, "1033");
    ASSERT_NE(english, nullptr);
    for (const auto& file : files) {
        for (const auto& [n, text] : english->texts) {
            EXPECT_TRUE(file.texts.contains(n))
                << file.path.filename() << " lacks text " << n << " (\"" << text << "\")";
        }
        for (const auto& [n, text] : file.texts) {
            EXPECT_TRUE(english->texts.contains(n))
                << file.path.filename() << " has text " << n << " that 1033.lan has not";
        }
    }
}

// The "%" conversions of a text, in order ("%%" included): a translation that
// drops, adds or reorders one breaks the texts composed with values.
std::vector<std::string> Conversions(const std::string& text) {
    static const std::regex conversion(R"(%[-+#0]*[0-9]*(\.[0-9]+)?[a-zA-Z%])");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it) {
        found.push_back(it->str());
    }
    return found;
}

TEST(LanguageFiles, TranslationsKeepEveryConversionInOrder) {
    const auto files = LoadShipped();
    const ShippedFile* english = FindShipped(files, "1033");
    ASSERT_NE(english, nullptr);
    for (const auto& file : files) {
        for (const auto& [n, text] : file.texts) {
            const auto it = english->texts.find(n);
            if (it != english->texts.end()) {
                EXPECT_EQ(Conversions(text), Conversions(it->second))
                    << file.path.filename() << " text " << n << ": \"" << text << "\"";
            }
        }
    }
}

TEST(LanFileCheck, ConversionsAreFoundInOrder) {
    const struct {
        const char* text;
        std::vector<std::string> conversions;
    } cases[] = {
        {"plain", {}},          {"%s: %d%%", {"%s", "%d", "%%"}}, {"%d then %s", {"%d", "%s"}},
        {"50 % de", {}},  // French spacing: a percent sign before a blank is a word
        {"%-5.2f", {"%-5.2f"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Conversions(c.text), c.conversions) << c.text;
    }
}

TEST(LanguageFiles, EveryFixedNumberHasAText) {
    ExpectEveryFileHas(LoadShipped(), FixedNumbers(), "used by the windows");
}

// Profile names are re-expressed only when they begin with exactly these words.
TEST(LanguageFiles, ProfileWordFitsTheProfileNameRule) {
    for (const auto& file : LoadShipped()) {
        const std::string lcid = file.path.stem().string();
        if (lcid == "1033") {
            EXPECT_EQ(file.texts.at(61), "Profile");
        } else if (lcid == "2052") {
            EXPECT_EQ(file.texts.at(61), "配置");
        }
    }
}

TEST(LanguageFiles, EveryNumberOfTheDeviceDescriptionsHasAText) {
    const std::regex keyTag(R"(<key\b[^>]*>)");
    const std::regex nameAttr(R"(\bname\s*=\s*"\s*(\d+)\s*")");
    const std::regex descAttr(R"(\bfunc_desc\s*=\s*"\s*(\d+)\s*")");
    const auto files = LoadShipped();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ProductDataDir() / "device", ec)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        const std::string xml = ReadFile(entry.path());
        std::set<int> numbers;
        for (std::sregex_iterator it(xml.begin(), xml.end(), keyTag), end; it != end; ++it) {
            const std::string tag = it->str();
            numbers.merge(CapturedNumbers(tag, nameAttr));
            numbers.merge(CapturedNumbers(tag, descAttr));
        }
        ExpectEveryFileHas(files, numbers, entry.path().filename().string());
    }
}

TEST(LanguageFiles, EveryNumberTheCodeAsksForHasAText) {
    const std::regex call(R"(\bGetLanText\s*\(\s*(\d+))");
    const auto files = LoadShipped();
    const fs::path src = fs::path(POINTRIX_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::set<std::string> sourceExtensions = {".cpp", ".cc", ".h", ".hpp"};
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(src, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || !sourceExtensions.contains(it->path().extension())) {
            continue;
        }
        const auto numbers = CapturedNumbers(ReadFile(it->path()), call);
        ExpectEveryFileHas(files, numbers, fs::relative(it->path(), src).string());
    }
    EXPECT_FALSE(ec) << ec.message();
}

TEST(LanguageFiles, EveryFeatureTextHasAText) {
    const auto table = features::FeatureTextNumbers();
    ExpectEveryFileHas(LoadShipped(), std::set<int>(table.begin(), table.end()),
                       "named by the feature tables");
}

// Each language listed by the product configuration needs its file.
TEST(LanguageFiles, EveryConfiguredLanguageIsShipped) {
    const std::string config = ReadFile(ProductDataDir() / "config.xml");
    const std::regex lan(R"(<lan\b[^>]*\bvalue\s*=\s*"\s*(\d+)\s*")");
    for (int lcid : CapturedNumbers(config, lan)) {
        EXPECT_TRUE(fs::is_regular_file(LanguageDir() / (std::to_string(lcid) + ".lan")))
            << "config.xml lists language " << lcid << " but no file is shipped";
    }
}

// The other way round: a shipped file that config.xml does not list is never
// offered, and a source without its built file is a translation left out.
TEST(LanguageFiles, EveryShippedLanguageIsConfiguredAndBuilt) {
    const std::string config = ReadFile(ProductDataDir() / "config.xml");
    const std::regex lan(R"(<lan\b[^>]*\bvalue\s*=\s*"\s*(\d+)\s*")");
    const std::set<int> configured = CapturedNumbers(config, lan);
    for (const auto& file : LoadShipped()) {
        EXPECT_TRUE(configured.contains(std::stoi(file.path.stem().string())))
            << file.path.filename() << " is shipped but config.xml does not list it";
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(LanguageDir() / "src", ec)) {
        if (entry.path().extension() == ".txt") {
            EXPECT_TRUE(
                fs::is_regular_file(LanguageDir() / (entry.path().stem().string() + ".lan")))
                << entry.path().filename()
                << " has no built file: run scripts/build-language-files";
        }
    }
    EXPECT_FALSE(ec) << ec.message();
}

// The .lan files are built from editable sources; an edit must not be left unbuilt.
TEST(LanguageFiles, ShippedFilesMatchTheirSources) {
    const auto files = LoadShipped();
    for (const auto& file : files) {
        const fs::path source = LanguageDir() / "src" / (file.path.stem().string() + ".txt");
        ASSERT_TRUE(fs::is_regular_file(source)) << source << " is missing";
        std::string fault;
        const auto texts = ReadLanSource(ReadFile(source), &fault);
        ASSERT_TRUE(texts.has_value()) << source << ": " << fault;
        EXPECT_TRUE(*texts == file.texts)
            << file.path.filename() << " differs from " << source.filename()
            << ": run scripts/build-language-files";
    }
}

std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

// The checker itself must catch what would make a lookup come back wrong.
TEST(LanFileCheck, AcceptsWellFormedAndRejectsEachFault) {
    const std::u16string good = u"; comment\r\n[LAN]\r\n61=配置\r\n\r\n1=\U0001F5B1 x\r\n";
    std::string fault;
    const auto texts = CheckLanFile(Utf16Le(good), &fault);
    ASSERT_TRUE(texts.has_value()) << fault;
    EXPECT_EQ(texts->at(61), "配置");
    EXPECT_EQ(texts->at(1), "\xF0\x9F\x96\xB1 x");

    const std::string utf8NoBom = "[LAN]\r\n1=a\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"no BOM", utf8NoBom},
        {"big-endian BOM", std::string("\xFE\xFF", 2) + std::string("\0[\0L\0A\0N\0]", 10)},
        {"odd length", Utf16Le(u"[LAN]\r\n1=a\r\n") + "x"},
        {"LF only", Utf16Le(u"[LAN]\n1=a\n")},
        {"missing final line end", Utf16Le(u"[LAN]\r\n1=a")},
        {"lone surrogate", Utf16Le(u"[LAN]\r\n1=\xD800x\r\n")},
        {"no section", Utf16Le(u"1=a\r\n")},
        {"other section", Utf16Le(u"[LAN]\r\n1=a\r\n[X]\r\n2=b\r\n")},
        {"key not decimal", Utf16Le(u"[LAN]\r\n0x1=a\r\n")},
        {"empty text", Utf16Le(u"[LAN]\r\n1=\r\n")},
        {"blank-padded text", Utf16Le(u"[LAN]\r\n1=a \r\n")},
        {"quoted text", Utf16Le(u"[LAN]\r\n1=\"a\"\r\n")},
        {"repeated number", Utf16Le(u"[LAN]\r\n1=a\r\n1=b\r\n")},
        {"text over 259 units", Utf16Le(u"[LAN]\r\n1=" + std::u16string(260, u'a') + u"\r\n")},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(CheckLanFile(c.bytes, &why).has_value()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    EXPECT_TRUE(CheckLanFile(Utf16Le(u"[LAN]\r\n1=" + std::u16string(259, u'a') + u"\r\n"), nullptr)
                    .has_value());
}

}  // namespace
}  // namespace pointrix::test
