/*
 * Runs pointrixctl's catalog and describe commands and checks their text, JSON and failures. Some
 * tests read the shipped product data; others write a small product tree into the temporary
 * directory and point the tool at it with --product-dir. Failures go through one helper that
 * expects a non-zero exit, a single line on stderr naming the cause, and nothing on stdout.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

std::string Ctl() {
    return (BinDir() / "pointrixctl").string();
}

// A last line without a newline counts like any other, and empty text gives no lines, so a silent
// failure does not pass as one line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A failure is a non-zero exit and exactly one line on stderr.
void ExpectCleanFailure(const ProcessResult& r, const std::string& mentions) {
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// Each test has its own configuration directory, so a stored model choice comes only from what the
// test itself writes there.
class CatalogCommands : public testing::Test {
  protected:
    ProcessResult Run(std::vector<std::string> args) {
        // Only the configuration directory is put in front; a test that wants its own product data
        // passes --product-dir before the command.
        args.insert(args.begin(), {"--config-dir", (tmp_ / "cfg").string()});
        return RunProcess(Ctl(), args);
    }
    void WriteProduct(const std::string& config) {
        ASSERT_TRUE(WriteFile(tmp_ / "p" / "config.xml", config));
    }
    std::string ProductArg() const { return (tmp_ / "p").string(); }
    TempDir tmp_;
};

TEST_F(CatalogCommands, ListsEveryConnectionOfTheShippedData) {
    const auto r = Run({"catalog"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // Three models give four lines, because the wireless one is listed once for each of its two
    // modes.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Pointrix Vireo\t201\tvireo\t0\t1209:0001\tPV01");
    EXPECT_EQ(lines[1], "Pointrix Talon Wireless\t202\ttalon_wireless\t0\t1209:0002\tPT02");
    EXPECT_EQ(lines[2], "Pointrix Talon Wireless\t202\ttalon_wireless\t1\t1209:0003\tPT02");
    EXPECT_EQ(lines[3], "Pointrix Kestrel Mini\t101\tkestrel_mini\t0\t1209:0004\tK1");

    const auto first = Run({"catalog", "--first-model"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, "vireo\n");
}

TEST_F(CatalogCommands, JsonCatalog) {
    const auto r = Run({"--json", "catalog"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 4u);
    EXPECT_EQ(j[2]["device_attr"], "talon_wireless");
    EXPECT_EQ(j[2]["mode"], "receiver");
    EXPECT_EQ(j[2]["vid"], "1209");
    // The ids are strings, which keeps the leading zeros, while device_type is a number.
    EXPECT_EQ(j[2]["pid"], "0003");
    EXPECT_EQ(j[3]["device_type"], 101);
    // The global option also works after the command.
    EXPECT_EQ(Run({"catalog", "--json"}).out, r.out);
}

TEST_F(CatalogCommands, BrokenConfigurationFailsCleanly) {
    // The binary case gives its length, 5, because its first byte is zero and would otherwise end
    // the string at once.
    const struct {
        const char* name;
        std::string config;
    } cases[] = {
        {"not well-formed", "<config><device>"},
        {"wrong root", "<settings/>"},
        {"binary", std::string("\0\1\2\3\xFF", 5)},
    };
    for (const auto& c : cases) {
        WriteProduct(c.config);
        ExpectCleanFailure(Run({"--product-dir", ProductArg(), "catalog"}), "config.xml");
        ExpectCleanFailure(Run({"--product-dir", ProductArg(), "describe", "1"}), "config.xml");
    }
    ExpectCleanFailure(Run({"--product-dir", (tmp_ / "none").string(), "catalog"}), "config.xml");
    // A configuration without models is valid and lists nothing; only asking for the first model
    // fails.
    WriteProduct("<config/>");
    EXPECT_EQ(Run({"--product-dir", ProductArg(), "catalog"}).exitCode, 0);
    ExpectCleanFailure(Run({"--product-dir", ProductArg(), "catalog", "--first-model"}),
                       "no models");
}

TEST_F(CatalogCommands, EveryEntryStaysOnOneLine) {
    // Character references put a real line break and tab into the name. Both must come out as
    // spaces, or the entry would split into two lines and gain a field.
    WriteProduct(
        R"(<config><device><mouse name="Two&#10;lines&#9;tab" device_type="1" device_attr="a">
        <mode value="0" vid="1209" pid="000f" dev_id="AB12"/></mouse></device></config>)");
    const auto r = Run({"--product-dir", ProductArg(), "catalog"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Two lines tab\t1\ta\t0\t1209:000f\tAB12\n");
}

TEST_F(CatalogCommands, DescribeByNameOrNumber) {
    const auto byName = Run({"describe", "kestrel_mini"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    EXPECT_NE(byName.out.find("device_attr: kestrel_mini"), std::string::npos);
    EXPECT_NE(byName.out.find("lighting: 0"), std::string::npos);
    EXPECT_NE(byName.out.find("dpi_group3_value=3200"), std::string::npos);
    // Number 101 names the same model as kestrel_mini, so the two outputs must match exactly.
    EXPECT_EQ(Run({"describe", "101"}).out, byName.out);

    const auto json = Run({"--json", "describe", "talon_wireless"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["device_type"], 202);
    EXPECT_EQ(j["lighting"], true);
    EXPECT_EQ(j["custom"]["show_lod"], false);
    EXPECT_EQ(j["light_modes"]["4"], false);
    ASSERT_TRUE(j["buttons"].is_array());
    EXPECT_EQ(j["buttons"][0]["code"], 0);
    EXPECT_EQ(j["buttons"][0]["name"], 700);
    EXPECT_EQ(j["factory"]["dpi_count"], "5");

    ExpectCleanFailure(Run({"describe", "no_such_model"}), "no_such_model");
}

TEST_F(CatalogCommands, DescribeChoosesTheModelLikeEveryCommand) {
    // Two models in a known order let the steps below show which source decides: the --model
    // option, then the stored number, then the first model in the file.
    WriteProduct(R"(<config><device>
        <mouse name="One" device_type="1" device_attr="one"/>
        <mouse name="Two" device_type="2" device_attr="two"/>
        </device><software caption="Pointrix"/></config>)");
    ASSERT_TRUE(
        WriteFile(tmp_ / "p" / "device" / "one.xml", "<mouse><firmware url=\"f1\"/></mouse>"));
    ASSERT_TRUE(
        WriteFile(tmp_ / "p" / "device" / "two.xml", "<mouse><firmware url=\"f2\"/></mouse>"));
    const std::vector<std::string> base = {"--product-dir", ProductArg(), "--json"};
    // Puts the extra options before the command and gives the chosen model's name. On failure it
    // gives the error text instead, so a failed comparison shows the reason.
    auto describe = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("describe");
        const auto r = Run(args);
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        return j.is_object() ? j["device_attr"].get<std::string>() : "error: " + r.err;
    };
    EXPECT_EQ(describe({}), "one");  // the first model
    ASSERT_TRUE(WriteFile(tmp_ / "cfg" / "settings.ini", "[settings]\nDeviceType=2\n"));
    EXPECT_EQ(describe({}), "two");  // the stored model
    EXPECT_EQ(describe({"--model", "1"}), "one");
    // A stored number without a model falls back to the first one, whereas an unknown --model, as
    // in the last check, is an error.
    ASSERT_TRUE(WriteFile(tmp_ / "cfg" / "settings.ini", "[settings]\nDeviceType=77\n"));
    EXPECT_EQ(describe({}), "one");  // a stored number that names no model
    ExpectCleanFailure(Run({"--product-dir", ProductArg(), "--model", "3", "describe"}), "'3'");
}

TEST_F(CatalogCommands, BrokenDescriptionFailsCleanly) {
    WriteProduct(
        R"(<config><device><mouse name="One" device_type="1" device_attr="one"/></device></config>)");
    // The model is in the catalogue but its description file does not exist yet; the error must
    // name that file.
    ExpectCleanFailure(Run({"--product-dir", ProductArg(), "describe", "one"}), "one.xml");
    // The file now exists, but menu is never closed, so it cannot be parsed and must fail in the
    // same way.
    ASSERT_TRUE(WriteFile(tmp_ / "p" / "device" / "one.xml", "<mouse><menu></mouse>"));
    ExpectCleanFailure(Run({"--product-dir", ProductArg(), "describe", "one"}), "one.xml");
}

}  // namespace
}  // namespace pointrix::test
