#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packaging_paths.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = POINTRIX_SOURCE_DIR;

struct Generated {
    ProcessResult run;
    std::string rules;
    std::string metainfo;
};

Generated Generate(const TempDir& dir, const fs::path& config) {
    const fs::path rules = dir / "out.rules";
    const fs::path metainfo = dir / "out.metainfo.xml";
    Generated g;
    g.run = RunProcess(
        POINTRIX_CMAKE_COMMAND,
        {"-DCONFIG=" + config.string(),
         "-DTEMPLATE=" + (kSource / "data/packaging/udev/69-pointrix.rules.in").string(),
         "-DOUTPUT=" + rules.string(),
         "-DMETAINFO_TEMPLATE=" +
             (kSource / "data/packaging" / (std::string(POINTRIX_APP_ID) + ".metainfo.xml.in"))
                 .string(),
         "-DMETAINFO_OUTPUT=" + metainfo.string(), "-P",
         (kSource / "scripts/gen-udev-rules.cmake").string()});
    g.rules = ReadFile(rules);
    g.metainfo = ReadFile(metainfo);
    return g;
}

// CMake wraps its messages to the terminal width; words stay in order.
std::string Flat(const std::string& text) {
    std::string flat;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space) {
            flat += c;
        } else if (!flat.empty() && flat.back() != ' ') {
            flat += ' ';
        }
    }
    return flat;
}

std::vector<UsbPair> Rules(const std::string& text) {
    std::vector<std::string> bad;
    auto pairs = RulePairs(text, bad);
    EXPECT_TRUE(bad.empty()) << "malformed line: " << bad.front();
    return pairs;
}

TEST(UdevRules, BuiltRuleFileCoversTheCatalog) {
    const auto expected = CatalogPairs(POINTRIX_PRODUCT_CONFIG);
    ASSERT_FALSE(expected.empty()) << POINTRIX_PRODUCT_CONFIG;
    EXPECT_EQ(Rules(ReadFile(POINTRIX_UDEV_RULES_FILE)), expected);
}

// Attribute order and quoting, case, prefixes, short forms, trailing junk,
// comments and entries that can never match a USB device.
TEST(UdevRules, EveryWayAnEntryCanBeWritten) {
    TempDir dir;
    const fs::path config = FixtureDir() / "packaging/config-variants.xml";
    const auto g = Generate(dir, config);
    ASSERT_EQ(g.run.exitCode, 0) << g.run.err;
    const auto pairs = Rules(g.rules);
    EXPECT_EQ(pairs, CatalogPairs(config));
    std::vector<std::string> bad;
    EXPECT_EQ(pairs, RulePairs(ReadFile(FixtureDir() / "packaging/config-variants.rules"), bad));
    // The skipped entries are reported, not silently dropped.
    EXPECT_NE(Flat(g.run.err).find("5 <mode> entries"), std::string::npos) << g.run.err;
}

TEST(UdevRules, Utf16CatalogGivesTheSameRules) {
    TempDir dir;
    const fs::path utf8 = FixtureDir() / "packaging/config.xml";
    const std::string text = ReadFile(utf8);
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "UTF-16LE" : "UTF-16BE");
        std::string utf16 = littleEndian ? "\xff\xfe" : "\xfe\xff";
        for (const char c : text) {  // the fixture is plain ASCII
            utf16 += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
        }
        const fs::path config = dir / "config-utf16.xml";
        ASSERT_TRUE(WriteFile(config, utf16));
        const auto g = Generate(dir, config);
        ASSERT_EQ(g.run.exitCode, 0) << g.run.err;
        EXPECT_EQ(Rules(g.rules), CatalogPairs(utf8));
    }
}

TEST(UdevRules, FileThatIsNoCatalogFailsWithoutOutput) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"missing", ""},
        {"html", "<html><body>not found</body></html>"},
        {"empty", ""},
        {"unclosed", "<config><device><mouse name=\"x\"><mode vid=\"1209\" pid=\"0001\"/>"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        const fs::path config = dir / (name + ".xml");
        if (name != "missing") {
            ASSERT_TRUE(WriteFile(config, content));
        }
        const auto g = Generate(dir, config);
        EXPECT_NE(g.run.exitCode, 0);
        EXPECT_FALSE(g.run.err.empty());
        EXPECT_FALSE(fs::exists(dir / "out.rules"));
    }
}

TEST(UdevRules, CatalogWithoutMiceGivesOnlyComments) {
    TempDir dir;
    const fs::path config = dir / "config.xml";
    ASSERT_TRUE(WriteFile(config, "<?xml version=\"1.0\"?>\n<config><device/></config>\n"));
    const auto g = Generate(dir, config);
    ASSERT_EQ(g.run.exitCode, 0) << g.run.err;
    EXPECT_TRUE(Rules(g.rules).empty());
    EXPECT_NE(Flat(g.run.err).find("no usable connection"), std::string::npos) << g.run.err;
    EXPECT_FALSE(g.metainfo.empty());
    EXPECT_EQ(g.metainfo.find("<modalias>"), std::string::npos);
}

TEST(UdevRules, MetainfoOffersTheProgramForEveryRuledDevice) {
    const std::string metainfo = ReadFile(POINTRIX_METAINFO_FILE);
    const auto pairs = Rules(ReadFile(POINTRIX_UDEV_RULES_FILE));
    ASSERT_FALSE(pairs.empty());
    for (const auto& [vid, pid] : pairs) {
        auto upper = [](std::string hex) {
            for (auto& c : hex) {
                if (c >= 'a' && c <= 'f') {
                    c = static_cast<char>(c - 'a' + 'A');
                }
            }
            return hex;
        };
        const std::string alias = "usb:v" + upper(vid) + "p" + upper(pid) + "d*";
        EXPECT_NE(metainfo.find("<modalias>" + alias + "</modalias>"), std::string::npos) << alias;
    }
}

}  // namespace
}  // namespace pointrix::test
