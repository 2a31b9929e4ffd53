// Checks that the shipped product data has what the program and its tests
// rely on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "support/test_paths.h"

namespace pointrix {
namespace {

using test::ProductDataDir;

// At least one model of each of three kinds has to exist. The flags gather this across the loop
// and are checked after it, so it does not matter which model supplies which kind. The ids set
// also spans the models: a vid and pid pair shared by two of them fails here.
TEST(ShippedData, ConfigurationHasTheModelKindsWeNeed) {
    DeviceCatalog catalog;
    ASSERT_TRUE(catalog.Load(ProductDataDir()));
    EXPECT_EQ(catalog.Software().caption, "Pointrix");
    EXPECT_FALSE(catalog.Software().version.empty());
    EXPECT_FALSE(catalog.Software().upgrade.empty());
    ASSERT_GE(catalog.Models().size(), 3u);

    bool wiredOnly = false;
    bool cableAndReceiver = false;
    bool shortId = false;
    std::set<std::pair<uint32_t, uint32_t>> ids;
    for (const auto& model : catalog.Models()) {
        const auto entries = catalog.ConnectionsOf(model);
        ASSERT_FALSE(entries.empty()) << model.deviceAttr;
        if (entries.size() == 1 && entries[0]->mode == ConnectionMode::kCable) {
            wiredOnly = true;
        }
        // Entry order counts: the cable has to come first and the receiver second, with different
        // pids. The size is tested first, so entries[1] is read only when it exists.
        if (entries.size() == 2 && entries[0]->mode == ConnectionMode::kCable &&
            entries[1]->mode == ConnectionMode::kReceiver && entries[0]->pid != entries[1]->pid) {
            cableAndReceiver = true;
        }
        for (const auto* e : entries) {
            EXPECT_EQ(e->vid, 0x1209u);
            EXPECT_GE(e->pid, 0x0001u);
            EXPECT_LE(e->pid, 0x000Fu);
            EXPECT_TRUE(ids.insert({e->vid, e->pid}).second) << "pid used twice";
            // A devId shorter than 4 is accepted only on a model numbered kShortIdModelNumber;
            // otherwise the length has to be exactly 4.
            if (e->devId.size() < 4) {
                shortId = true;
                EXPECT_EQ(model.modelNumber, kShortIdModelNumber);
            } else {
                EXPECT_EQ(e->devId.size(), 4u);
            }
        }
    }
    EXPECT_TRUE(wiredOnly);
    EXPECT_TRUE(cableAndReceiver);
    EXPECT_TRUE(shortId);

    const StartupProductInfo startup = ReadStartupProductInfo(ProductDataDir());
    // 1033 is what the startup decision falls back to, so the shipped data has to offer it as well
    // as name it the default.
    EXPECT_EQ(startup.defaultLanguage, 1033);
    EXPECT_NE(std::find(startup.languages.begin(), startup.languages.end(), 1033),
              startup.languages.end());
    EXPECT_NE(std::find(startup.languages.begin(), startup.languages.end(), 2052),
              startup.languages.end());
}

// An installed program asks the product's own https server, never a port of the user's machine.
TEST(ShippedData, AddressesAreHttpsOfTheProductDomain) {
    DeviceCatalog catalog;
    ASSERT_TRUE(catalog.Load(ProductDataDir()));
    const SoftwareInfo& s = catalog.Software();
    std::vector<std::string> addresses = {s.website, s.feedback, s.qa, s.store, s.upgrade};
    for (const auto& model : catalog.Models()) {
        const auto d =
            ReadDeviceDescription(DescriptionFilePath(ProductDataDir(), model.deviceAttr));
        // Both have to be present before the url is dereferenced below, so a model lacking either
        // ends the test.
        ASSERT_TRUE(d && d->firmwareUrl) << model.deviceAttr;
        addresses.push_back(*d->firmwareUrl);
    }
    for (const auto& address : addresses) {
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // starts-with check. An empty address gives npos and fails.
        EXPECT_EQ(address.rfind("https://pointrix.example/", 0), 0u) << address;
    }
}

TEST(ShippedData, DescriptionsCoverEveryOptionalPart) {
    DeviceCatalog catalog;
    ASSERT_TRUE(catalog.Load(ProductDataDir()));
    // Each set collects the values seen over the models. Comparing it with {false, true} at the
    // end demands at least one model with the flag on and one with it off, so a data change that
    // makes the models alike fails.
    std::set<bool> lighting, dpiTips, saveTips, lod, sensor;
    std::set<int> offeredModes;
    for (const auto& model : catalog.Models()) {
        const auto d =
            ReadDeviceDescription(DescriptionFilePath(ProductDataDir(), model.deviceAttr));
        ASSERT_TRUE(d) << model.deviceAttr;
        ASSERT_TRUE(d->mouseImage && d->lighting && d->flags && d->firmwareUrl && d->buttons)
            << model.deviceAttr;
        EXPECT_EQ(*d->mouseImage, "images/" + model.deviceAttr + "_top.svg");
        EXPECT_EQ(model.image,
                  ProductDataDir() / "device" / "images" / (model.deviceAttr + ".svg"));
        lighting.insert(*d->lighting);
        dpiTips.insert(d->flags->showDpiTips);
        saveTips.insert(d->flags->showSaveTips);
        lod.insert(d->flags->showLod);
        sensor.insert(d->flags->showSensor);
        for (int mode = 0; mode < 6; ++mode) {
            // A mode missing from the file counts as not offered, the same as one switched off.
            if (d->lightModes[static_cast<std::size_t>(mode)].value_or(false)) {
                offeredModes.insert(mode);
            }
        }
        // Starts afresh for each model, since codes need to be unique only within one mouse. A key
        // without key_value reads as code 0, so it collides with a real button 0.
        std::set<int> codes;
        for (const auto& b : *d->buttons) {
            EXPECT_GE(b.nameText, 700) << model.deviceAttr;
            EXPECT_LE(b.nameText, 711) << model.deviceAttr;
            EXPECT_GE(b.code, 0);
            EXPECT_LE(b.code, 8) << "the button map carries codes 0 to 8";
            EXPECT_TRUE(codes.insert(b.code).second) << model.deviceAttr << " code twice";
        }
        // With n stages the size is 3 + 2 * n, for example 15 for six, so an even size, 0
        // included, fails.
        EXPECT_EQ(FactoryDpiValues(*d).size() % 2, 1u);  // three counters + pairs
        EXPECT_EQ(ReportRateResetValues(*d).size(), 2u);
        // The 5 means that none of the single options may be missing. They are looked for in a
        // fixed order after dpi_info, so a misplaced element also lowers the count: six stages
        // need 15 + 5 = 20 entries.
        EXPECT_EQ(FactoryResetValues(*d).size(), FactoryDpiValues(*d).size() + 5);
    }
    const std::set<bool> both = {false, true};
    EXPECT_EQ(lighting, both);
    EXPECT_EQ(dpiTips, both);
    EXPECT_EQ(saveTips, both);
    EXPECT_EQ(lod, both);
    EXPECT_EQ(sensor, both);
    EXPECT_EQ(offeredModes, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace pointrix
