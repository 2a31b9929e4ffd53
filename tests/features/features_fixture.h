#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/device_description.h"
#include "localization/lan_text.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {

// A store with the four profiles of a new database (profile 1 active) in a
// temp folder, and the small fixture language files.
class FeaturesTest : public ::testing::Test {
  protected:
    static constexpr int kProfile = 1;

    void SetUp() override {
        std::filesystem::create_directories(dir_ / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_.path(), "fixture_mouse"));
        const std::vector<std::string> names = {"Profile 1", "Profile 2", "Profile 3", "Profile 4"};
        ASSERT_EQ(store::InitializeProfileList(db_, names, {}), kProfile);
        SetLanguageProductDir(FixtureProductDir());
        SetCurrentLanguage(1033);
    }
    void TearDown() override { SetCurrentLanguage(kInitialLanguage); }

    static std::filesystem::path FixtureProductDir() { return FixtureDir() / "features"; }
    static DeviceDescription FixtureDescription(const char* name = "fixture_mouse") {
        auto d =
            ReadDeviceDescription(FixtureProductDir() / "device" / (std::string(name) + ".xml"));
        EXPECT_TRUE(d.has_value());
        return d.value_or(DeviceDescription{});
    }

    std::string Key(const char* key, int profile = kProfile) const {
        std::string value;
        db_.GetConfigValue(profile, key, value);
        return value;
    }

    TempDir dir_;
    store::SettingsDatabase db_;
};

}  // namespace pointrix::test
