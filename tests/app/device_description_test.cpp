/*
 * Exercises reading a mouse's XML description, turning it into reset values and applying it to the
 * current device. The fixture writes XML text into a temporary device folder and parses it back,
 * so many tests feed an inline string and look at the optional parts of the result. Two table
 * tests call the colour and rect parsers directly. Later tests merge a parsed description into a
 * CurrentDevice and load one through the catalog. Order matters in those, because what one step
 * leaves in the device is what the next step is checked against.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

using test::TempDir;
using test::WriteFile;

// Has one of each part, with irregular values the expectations depend on: light_5 says "yes",
// dpi_4 has a colour without hex digits, dpi_5 has no colour, one rect lacks separators and the
// last key is bare.
const char* const kFull = R"(<?xml version="1.0"?>
<mouse>
  <image_file mouse_img="images/m_top.svg"/>
  <menu light="1"/>
  <custom show_dpitips="1" show_savetips="0" show_lod="1" show_sensor="0"/>
  <firmware url="http://127.0.0.1/fw/m/"/>
  <mouse_key>
    <key name="700" key_value="0" direction="0" rect="120#40#85" func_desc="106" func_type="1" func_value="1"/>
    <key name="705" key_value="5" direction="1" rect="7" func_desc="142" func_type="5" func_value="3"/>
    <key/>
  </mouse_key>
  <mouse_info>
    <light_info>
      <light_1 enable="1"/><light_2 enable="0"/><light_3 enable="1"/>
      <light_4 enable="1"/><light_5 enable="yes"/><light_6 enable="1"/>
    </light_info>
    <dpi_info default_dpi="1" dpi_count="6">
      <dpi_1 value="400" color="#FF8000"/>
      <dpi_2 value="800" color="#0000FF"/>
      <dpi_3 value="1600" color="#00ff00"/>
      <dpi_4 value="3200" color="#zz"/>
      <dpi_5 value="6400"/>
      <dpi_6 value="12800" color="#FFFFFF"/>
    </dpi_info>
    <lod value="2"/>
    <report_rate default_value="4"/>
    <sleep_light value="36"/>
    <move_wakeup value="0"/>
    <move_closelight value="1"/>
  </mouse_info>
</mouse>
)";

class Description : public testing::Test {
  protected:
    // Each call writes the same m.xml, so a second call in one test replaces the first text. An
    // empty optional means the file was refused.
    std::optional<DeviceDescription> Read(const std::string& xml) {
        WriteFile(tmp_ / "device" / "m.xml", xml);
        return ReadDeviceDescription(tmp_ / "device" / "m.xml");
    }
    TempDir tmp_;
};

TEST_F(Description, EveryPart) {
    const auto d = Read(kFull);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->mouseImage, "images/m_top.svg");
    // lighting is an optional: comparing it with true also fails when the part is absent, while a
    // plain truth check would only show that some value is present.
    EXPECT_EQ(d->lighting, true);
    ASSERT_TRUE(d->flags);
    EXPECT_TRUE(d->flags->showDpiTips);
    EXPECT_FALSE(d->flags->showSaveTips);
    EXPECT_TRUE(d->flags->showLod);
    EXPECT_FALSE(d->flags->showSensor);
    EXPECT_EQ(d->firmwareUrl, "http://127.0.0.1/fw/m/");

    ASSERT_TRUE(d->buttons);
    // Fatal, so the indexing below cannot run past the end. The bare key counts too: an entry
    // without attributes is kept with zeros, not skipped.
    ASSERT_EQ(d->buttons->size(), 3u);
    const ButtonRecord& left = (*d->buttons)[0];
    EXPECT_EQ(left.code, 0);
    EXPECT_EQ(left.nameText, 700);
    EXPECT_EQ(left.funcDescText, 106);
    EXPECT_EQ(left.funcType, 1);
    EXPECT_EQ(left.funcValue, 1);
    // "120#40#85": a horizontal leader line from (120, 85) to (40, 85).
    EXPECT_EQ(left.leaderFromX, 120);
    EXPECT_EQ(left.leaderToX, 40);
    EXPECT_EQ(left.leaderY, 85);
    const ButtonRecord& dpi = (*d->buttons)[1];
    EXPECT_EQ(dpi.code, 5);
    EXPECT_EQ(dpi.direction, 1);
    EXPECT_EQ(dpi.leaderFromX, 7);  // a rect without separators: the rest reads 0
    EXPECT_EQ(dpi.leaderToX, 0);
    EXPECT_EQ(dpi.leaderY, 0);
    const ButtonRecord& bare = (*d->buttons)[2];
    EXPECT_EQ(bare.code, 0);
    EXPECT_EQ(bare.nameText, 0);

    // light_6 is mode 0; only "1" switches a mode on.
    EXPECT_EQ(d->lightModes[0], true);
    EXPECT_EQ(d->lightModes[1], true);
    EXPECT_EQ(d->lightModes[2], false);
    EXPECT_EQ(d->lightModes[3], true);
    EXPECT_EQ(d->lightModes[4], true);
    EXPECT_EQ(d->lightModes[5], false);
}

TEST_F(Description, FactoryValuesAsConfigurationKeys) {
    const auto d = Read(kFull);
    ASSERT_TRUE(d);
    // The comparison is by sequence, so key order is checked as well: three counters, then value
    // and rgb for each stage. Stage numbers drop by one, dpi_1 becoming dpi_group0. Red ends up in
    // the lowest byte: FF8000 gives 255 + 128 * 256 = 33023. An unreadable or missing colour still
    // yields its rgb key, with 0.
    const ConfigValues expected = {
        {"dpi_index", "1"},
        {"dpi_flag", "6"},
        {"dpi_count", "6"},
        {"dpi_group0_value", "400"},
        {"dpi_group0_rgb", "33023"},  // FF8000
        {"dpi_group1_value", "800"},
        {"dpi_group1_rgb", "16711680"},
        {"dpi_group2_value", "1600"},
        {"dpi_group2_rgb", "65280"},
        {"dpi_group3_value", "3200"},
        {"dpi_group3_rgb", "0"},
        {"dpi_group4_value", "6400"},
        {"dpi_group4_rgb", "0"},
        {"dpi_group5_value", "12800"},
        {"dpi_group5_rgb", "16777215"},
    };
    EXPECT_EQ(FactoryDpiValues(*d), expected);
    // The full reset is the DPI list followed by the five single options, with lod stored under
    // liftoff_height.
    ConfigValues all = expected;
    all.insert(all.end(), {{"liftoff_height", "2"},
                           {"report_rate", "4"},
                           {"sleep_light", "36"},
                           {"move_wakeup", "0"},
                           {"move_closelight", "1"}});
    EXPECT_EQ(FactoryResetValues(*d), all);
    EXPECT_EQ(ReportRateResetValues(*d),
              (ConfigValues{{"report_rate", "4"}, {"report_rate_wireless", "4"}}));
}

TEST_F(Description, OnlyTheStagesGivenAreReset) {
    const auto d = Read(R"(<mouse><mouse_info><dpi_info dpi_count="2">
        <dpi_1 value="500" color="#010203"/><dpi_2 value="900" color="#FF8000"/>
        </dpi_info></mouse_info></mouse>)");
    ASSERT_TRUE(d);
    // Two stages give 3 + 2 * 2 = 7 entries; nothing is padded up to six stages. The first colour
    // is 1 + 2 * 256 + 3 * 65536 = 197121.
    const ConfigValues expected = {
        {"dpi_index", "0"},  // missing default_dpi reads 0
        {"dpi_flag", "2"},           {"dpi_count", "2"},
        {"dpi_group0_value", "500"}, {"dpi_group0_rgb", "197121"},
        {"dpi_group1_value", "900"}, {"dpi_group1_rgb", "33023"},
    };
    EXPECT_EQ(FactoryDpiValues(*d), expected);
    EXPECT_TRUE(ReportRateResetValues(*d).empty());
}

TEST_F(Description, OptionsAreFoundInTheirOrder) {
    // lod before dpi_info is not seen by the reset; report_rate still is.
    const auto d = Read(R"(<mouse><mouse_info>
        <lod value="2"/><dpi_info dpi_count="1"/><report_rate default_value="8"/>
        <move_closelight value="0"/><sleep_light value="6"/>
        </mouse_info></mouse>)");
    ASSERT_TRUE(d);
    // sleep_light is found after move_closelight, which is then not looked for again.
    EXPECT_EQ(d->factoryOptions, (ConfigValues{{"report_rate", "8"}, {"sleep_light", "6"}}));
    EXPECT_EQ(d->factoryReportRate, "8");
    // The report-rate reset finds the element wherever it is.
    const auto early = Read(R"(<mouse><mouse_info>
        <report_rate default_value="2"/><dpi_info/></mouse_info></mouse>)");
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->factoryOptions.empty());
    EXPECT_EQ(ReportRateResetValues(*early).size(), 2u);
}

// The first character is skipped whatever it is, and the rest is read as hex pairs with red
// lowest. "FF8000" therefore loses its first F and reads as F8, 00, 0, which is 248. A pair that
// is not hex counts as 0 without stopping the later ones: "#GG00FF" keeps its blue, 255 * 65536 =
// 16711680.
TEST(DescriptionValues, Colours) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"#FF8000", 33023}, {"#0000FF", 16711680}, {"#ffffff", 16777215}, {"", 0},
        {"#", 0},           {"#FF", 255},          {"#GG00FF", 16711680}, {"FF8000", 248},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDescriptionColour(c.text), c.value) << c.text;
    }
}

// A missing or non-numeric part reads 0 without disturbing its neighbours, a fourth part is
// dropped and a minus sign is kept.
TEST(DescriptionValues, Rects) {
    const struct {
        const char* text;
        std::array<int32_t, 3> parts;
    } cases[] = {
        {"120#40#85", {120, 40, 85}}, {"1#2", {1, 2, 0}},     {"", {0, 0, 0}},
        {"a#5#x", {0, 5, 0}},         {"1#2#3#4", {1, 2, 3}}, {"-3#4#5", {-3, 4, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDescriptionRect(c.text), c.parts) << c.text;
    }
}

TEST_F(Description, AbsentPartsKeepThePreviousModelsState) {
    CurrentDevice device;
    auto first = Read(kFull);
    ASSERT_TRUE(first);
    // Applying is a merge: a part present in the description overwrites the device's value, an
    // absent one leaves it alone. The image path is joined below the device folder of the given
    // directory.
    ApplyDeviceDescription(*first, tmp_.path(), device);
    EXPECT_TRUE(device.lighting);
    EXPECT_EQ(device.mouseImage, tmp_ / "device" / "images/m_top.svg");
    EXPECT_EQ(device.buttons.size(), 3u);

    // No menu, no custom, no buttons: the lighting flag stays as it was.
    auto second = Read("<mouse><firmware url=\"f2\"/></mouse>");
    ASSERT_TRUE(second);
    ApplyDeviceDescription(*second, tmp_.path(), device);
    EXPECT_TRUE(device.lighting);
    EXPECT_TRUE(device.flags.showDpiTips);
    EXPECT_EQ(device.firmwareUrl, "f2");
    EXPECT_EQ(device.buttons.size(), 3u);

    // light="0" switches lighting off; an empty mouse_key empties the buttons.
    auto third = Read("<mouse><menu light=\"0\"/><custom/><mouse_key/></mouse>");
    ASSERT_TRUE(third);
    ApplyDeviceDescription(*third, tmp_.path(), device);
    EXPECT_FALSE(device.lighting);
    // An empty custom element counts as present, so its missing attributes read false and replace
    // the earlier flags. Leaving the element out, as the second description did, keeps them.
    EXPECT_FALSE(device.flags.showDpiTips);
    EXPECT_TRUE(device.buttons.empty());
    EXPECT_TRUE(device.lightModes[1]);  // no light_info: modes unchanged
}

// Covers XML that does not parse, a well-formed file with another root element, an empty file,
// bytes that are not XML, and a path that does not exist. The result is an empty optional in each
// case, not a partial description.
TEST_F(Description, MalformedFilesAreRefused) {
    const char* const cases[] = {
        "<mouse><menu light=\"1\"></mouse>",
        "<device/>",
        "",
        "\x89PNG\r\n\x1A\n",
    };
    for (const char* xml : cases) {
        EXPECT_FALSE(Read(xml)) << xml;
    }
    EXPECT_FALSE(ReadDeviceDescription(tmp_ / "device" / "none.xml"));
}

TEST_F(Description, LoadingTheCurrentDevice) {
    WriteFile(tmp_ / "config.xml", R"(<config><device>
        <mouse name="M" device_type="5" device_attr="m"/>
        <mouse name="Broken" device_type="6" device_attr="broken"/>
        </device></config>)");
    WriteFile(tmp_ / "device" / "m.xml", kFull);
    // The unclosed root shows up only when this description is parsed, so the catalog still loads
    // with both models in it.
    WriteFile(tmp_ / "device" / "broken.xml", "<mouse>");
    DeviceCatalog catalog;
    ASSERT_TRUE(catalog.Load(tmp_.path()));

    CurrentDevice device;
    EXPECT_TRUE(LoadCurrentDevice(catalog, 5, tmp_.path(), device));
    EXPECT_EQ(device.name, "M");
    EXPECT_EQ(device.deviceAttr, "m");
    EXPECT_TRUE(device.lighting);
    EXPECT_EQ(device.firmwareUrl, "http://127.0.0.1/fw/m/");

    // A broken description changes nothing after the model step.
    EXPECT_FALSE(LoadCurrentDevice(catalog, 6, tmp_.path(), device));
    EXPECT_EQ(device.name, "Broken");
    EXPECT_EQ(device.firmwareUrl, "http://127.0.0.1/fw/m/");
    EXPECT_EQ(device.buttons.size(), 3u);

    // No model with that number: empty name and base name.
    EXPECT_FALSE(LoadCurrentDevice(catalog, 101, tmp_.path(), device));
    EXPECT_EQ(device.name, "");
    EXPECT_EQ(device.deviceAttr, "");
}

}  // namespace
}  // namespace pointrix
