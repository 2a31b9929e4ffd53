/*
 * Checks GetLanText, which answers from the file of the current language below the product folder.
 * Both the folder and the language are global settings, so the fixture sets them before each test
 * and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "localization/lan_text.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

using test::TempDir;
using test::WriteFile;

class LanText : public testing::Test {
  protected:
    void SetUp() override {
        SetLanguageProductDir(tmp_.path());
        SetCurrentLanguage(1033);
    }
    void TearDown() override {
        SetLanguageProductDir({});
        SetCurrentLanguage(kInitialLanguage);
    }
    std::filesystem::path File(int lcid) const { return LanguageFilePath(tmp_.path(), lcid); }
    TempDir tmp_;
};

TEST_F(LanText, LooksUpTheCurrentLanguage) {
    ASSERT_TRUE(WriteFile(File(1033), "[LAN]\n61=Profile\n"));
    // The byte-order mark in front must not hide the section header.
    ASSERT_TRUE(WriteFile(File(2052), "\xEF\xBB\xBF[LAN]\n61=配置\n"));
    EXPECT_EQ(File(1033), tmp_ / "language" / "1033.lan");
    EXPECT_EQ(GetLanText(61), "Profile");
    SetCurrentLanguage(2052);
    EXPECT_EQ(GetLanText(61), "配置");
    // An unknown number gives an empty text, not an error.
    EXPECT_EQ(GetLanText(62), "");
    SetCurrentLanguage(1041);  // no file: every text is empty
    EXPECT_EQ(GetLanText(61), "");
    EXPECT_EQ(GetLanText(61, "Other"), "");
}

TEST_F(LanText, AnEditedFileTakesEffectAtTheNextLookup) {
    ASSERT_TRUE(WriteFile(File(1033), "[LAN]\n61=Profile\n"));
    EXPECT_EQ(GetLanText(61), "Profile");
    ASSERT_TRUE(WriteFile(File(1033), "[LAN]\n61=Profiles\n"));  // edited in place
    EXPECT_EQ(GetLanText(61), "Profiles");
    // Replaced by a file of the same size (as an editor saving it does).
    ASSERT_TRUE(WriteFile(tmp_ / "new.lan", "[LAN]\n61=Settings\n"));
    std::filesystem::rename(tmp_ / "new.lan", File(1033));
    // "Settings" is as long as "Profiles", so comparing file sizes alone would go on returning the
    // old text.
    EXPECT_EQ(GetLanText(61), "Settings");
    std::filesystem::remove(File(1033));
    // Removing the file takes effect at once too; the last text is not kept.
    EXPECT_EQ(GetLanText(61), "");
}

}  // namespace
}  // namespace pointrix
