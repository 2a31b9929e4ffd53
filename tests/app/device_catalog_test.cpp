#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

using test::TempDir;
using test::WriteFile;

const char* const kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <language.info default_lan="2052">
    <lan value="1033"/>
    <lan value="2052"/>
    <lan value="1041"/>
  </language.info>
  <device>
    <mouse name="Alpha" device_type="7" device_attr="alpha" image="images/alpha.svg">
      <mode value="0" desc="cable" vid="1209" pid="0005" dev_id="AL07" hid_interface="MI_01"/>
      <mode value="1" desc="receiver" vid="1209" pid="0006" dev_id="AL07" hid_interface="MI_02"/>
    </mouse>
    <mouse name="Beta" device_type="7" device_attr="beta" image="beta.svg">
      <mode value="0" vid="1209" pid="0007" dev_id="BE07"/>
    </mouse>
    <mouse name="Short" device_type="101" device_attr="short">
      <mode value="0" vid="1209" pid="0008" dev_id="S"/>
    </mouse>
    <mouse name="Odd ids" device_type="x9" device_attr="odd">
      <mode value="0" vid="12G4" pid="zz" dev_id=""/>
    </mouse>
    <mouse/>
  </device>
  <software caption="Pointrix" version="2.3.4">
    <website url="http://127.0.0.1/w"/>
    <feedback url="http://127.0.0.1/f"/>
    <qa url="http://127.0.0.1/q"/>
    <store url="http://127.0.0.1/s"/>
    <upgrade url="http://127.0.0.1/u"/>
    <copyright info="(c) us"/>
  </software>
</config>
)";

class Catalog : public testing::Test {
  protected:
    bool Load(const std::string& xml) {
        WriteFile(tmp_ / "config.xml", xml);
        return catalog_.Load(tmp_.path());
    }
    TempDir tmp_;
    DeviceCatalog catalog_;
};

TEST_F(Catalog, ModelsAndConnectionsInFileOrder) {
    ASSERT_TRUE(Load(kConfig));
    ASSERT_EQ(catalog_.Models().size(), 5u);
    ASSERT_EQ(catalog_.Connections().size(), 5u);

    // A model with cable and receiver is one model and two connection entries.
    const DeviceModel& alpha = catalog_.Models()[0];
    EXPECT_EQ(alpha.name, "Alpha");
    EXPECT_EQ(alpha.modelNumber, 7);
    EXPECT_EQ(alpha.image, tmp_ / "device" / "images/alpha.svg");
    EXPECT_EQ(alpha.mode, ConnectionMode::kReceiver);  // the fields of its last mode
    EXPECT_EQ(alpha.pid, 0x0006u);
    const auto entries = catalog_.ConnectionsOf(alpha);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->mode, ConnectionMode::kCable);
    EXPECT_EQ(entries[0]->pid, 0x0005u);
    EXPECT_EQ(entries[0]->desc, "cable");
    EXPECT_EQ(entries[0]->hidInterface, "MI_01");
    EXPECT_EQ(entries[1]->mode, ConnectionMode::kReceiver);
    EXPECT_EQ(entries[1]->pid, 0x0006u);
    EXPECT_EQ(entries[1]->modelName, "Alpha");
    EXPECT_EQ(entries[1]->deviceAttr, "alpha");
    EXPECT_EQ(entries[1]->vid, 0x1209u);
}

TEST_F(Catalog, LookupsFindTheFirstModelOfANumber) {
    ASSERT_TRUE(Load(kConfig));
    ASSERT_NE(catalog_.FindModel(7), nullptr);
    EXPECT_EQ(catalog_.FindModel(7)->deviceAttr, "alpha");
    EXPECT_EQ(catalog_.FindModelByAttr("beta")->modelNumber, 7);
    EXPECT_EQ(catalog_.FindModel(42), nullptr);
    EXPECT_EQ(catalog_.FindModelByAttrOrNumber("101")->deviceAttr, "short");
    EXPECT_EQ(catalog_.FindModelByAttrOrNumber("beta")->deviceAttr, "beta");
    EXPECT_EQ(catalog_.FindModelByAttrOrNumber("7x"), nullptr);
    EXPECT_EQ(catalog_.FindModelByAttrOrNumber(""), nullptr);
}

TEST_F(Catalog, OddValuesReadAsFarAsTheyGo) {
    ASSERT_TRUE(Load(kConfig));
    const DeviceModel& odd = catalog_.Models()[3];
    EXPECT_EQ(odd.modelNumber, 0);  // "x9" is not a number
    EXPECT_EQ(odd.vid, 0x12u);      // "12G4": leading hexadecimal digits only
    EXPECT_EQ(odd.pid, 0u);
    EXPECT_EQ(odd.devId, "");
    // A mouse without attributes: empty texts and zeros, no connection.
    const DeviceModel& bare = catalog_.Models()[4];
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.modelNumber, 0);
    EXPECT_TRUE(catalog_.ConnectionsOf(bare).empty());
    // A short model identifier is kept as it is; such a model has number 101.
    EXPECT_EQ(catalog_.FindModel(kShortIdModelNumber)->devId, "S");
}

TEST_F(Catalog, SupportedModelListHasOneRecordPerConnection) {
    ASSERT_TRUE(Load(kConfig));
    const auto list = catalog_.SupportedModels();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].vid, 0x1209u);
    EXPECT_EQ(list[0].pid, 0x0005u);
    EXPECT_EQ(list[0].modelNumber, 7);
    EXPECT_EQ(list[0].mode, ConnectionMode::kCable);
    EXPECT_EQ(list[0].devId, "AL07");
    EXPECT_EQ(list[1].mode, ConnectionMode::kReceiver);
    EXPECT_EQ(list[2].devId, "BE07");
    for (const auto& r : list) {
        EXPECT_EQ(r.name, "");
    }
}

TEST_F(Catalog, SoftwareInformation) {
    ASSERT_TRUE(Load(kConfig));
    const SoftwareInfo& s = catalog_.Software();
    EXPECT_TRUE(s.versionSet);
    EXPECT_EQ(s.caption, "Pointrix");
    EXPECT_EQ(s.version, "2.3.4");
    EXPECT_EQ(s.website, "http://127.0.0.1/w");
    EXPECT_EQ(s.feedback, "http://127.0.0.1/f");
    EXPECT_EQ(s.qa, "http://127.0.0.1/q");
    EXPECT_EQ(s.store, "http://127.0.0.1/s");
    EXPECT_EQ(s.upgrade, "http://127.0.0.1/u");
    EXPECT_EQ(s.copyright, "(c) us");
}

TEST_F(Catalog, SoftwareAddressesAreReadInTheirDocumentedOrder) {
    ASSERT_TRUE(Load(R"(<config><software caption="P">
        <upgrade url="u"/><website url="w"/><qa url="q"/></software></config>)"));
    // website is found after upgrade; upgrade is looked for after qa and is not there.
    EXPECT_EQ(catalog_.Software().website, "w");
    EXPECT_EQ(catalog_.Software().qa, "q");
    EXPECT_EQ(catalog_.Software().upgrade, "");
}

TEST_F(Catalog, MalformedFilesGiveAnEmptyCatalogAndATrace) {
    std::string huge(17u * 1024u * 1024u, ' ');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not well-formed", "<config><device><mouse name=\"A\"></device>"},
        {"no config root", "<other><device><mouse name=\"A\"/></device></other>"},
        {"empty", ""},
        {"binary", std::string("\x00\x01\xFF\xFE\x89PNG\r\n", 10)},
        {"huge", "<config>" + huge + "</config>"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        SetTraceSink([&lines](TraceLevel, std::string_view m) { lines.emplace_back(m); });
        ASSERT_TRUE(Load(kConfig));
        EXPECT_FALSE(Load(c.bytes)) << c.name;
        SetTraceSink({});
        EXPECT_TRUE(catalog_.Empty()) << c.name;
        EXPECT_TRUE(catalog_.Connections().empty()) << c.name;
        EXPECT_FALSE(catalog_.Software().versionSet) << c.name;
        EXPECT_EQ(lines.size(), 1u) << c.name;
    }
    std::filesystem::remove(tmp_ / "config.xml");
    EXPECT_FALSE(catalog_.Load(tmp_.path()));
    EXPECT_TRUE(catalog_.Empty());
}

TEST_F(Catalog, AConfigurationWithoutModelsIsValidAndEmpty) {
    EXPECT_TRUE(Load("<config/>"));
    EXPECT_TRUE(catalog_.Empty());
    EXPECT_FALSE(catalog_.Software().versionSet);
}

TEST_F(Catalog, Utf16ConfigurationIsRead) {
    std::string bytes = "\xFF\xFE";
    for (unsigned char c : std::string("<config><device><mouse name=\"")) {
        bytes.push_back(static_cast<char>(c));
        bytes.push_back('\0');
    }
    bytes += std::string("\xDC\x00", 2);
    for (unsigned char c : std::string("\" device_type=\"3\"/></device></config>")) {
        bytes.push_back(static_cast<char>(c));
        bytes.push_back('\0');
    }
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(catalog_.Models().size(), 1u);
    EXPECT_EQ(catalog_.Models()[0].name, "Ü");
}

TEST(StartupRead, LanguagesDefaultAndCaption) {
    TempDir tmp;
    ASSERT_TRUE(WriteFile(tmp / "config.xml", kConfig));
    const StartupProductInfo info = ReadStartupProductInfo(tmp.path());
    EXPECT_TRUE(info.loaded);
    EXPECT_EQ(info.languages, (std::vector<int32_t>{1033, 2052, 1041}));
    EXPECT_EQ(info.defaultLanguage, 2052);
    EXPECT_EQ(info.caption, "Pointrix");

    const StartupProductInfo none = ReadStartupProductInfo(tmp / "missing");
    EXPECT_FALSE(none.loaded);
    EXPECT_TRUE(none.languages.empty());
    EXPECT_EQ(none.caption, "");
}

TEST(UsbIds, FourLowerCaseDigits) {
    EXPECT_EQ(FormatUsbId(0x1209), "1209");
    EXPECT_EQ(FormatUsbId(0x000F), "000f");
    EXPECT_EQ(FormatUsbId(0xABCDE), "abcde");
}

}  // namespace
}  // namespace pointrix
