/*
 * Checks the list of languages offered for selection. LanguageSelectorItems takes the supported
 * ids and the product folder, and returns the entries in its own order with a caption from the
 * language file or a built-in name. Two tests use a folder without files to see the built-in names
 * alone; the third writes files that name themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/language_selector.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

// Reduces the entries to their ids, so that one comparison covers both selection and order.
std::vector<int> Ids(const std::vector<LanguageItem>& items) {
    std::vector<int> ids;
    for (const auto& i : items) {
        ids.push_back(i.lcid);
    }
    return ids;
}

// Has to stay a path that does not exist, since language files found there could change captions
// and add entries.
const std::filesystem::path kNoFiles = "/nonexistent/pointrix-product";

TEST(LanguageSelector, FixedOrderFilteredBySupportedSet) {
    const struct {
        std::vector<int> supported;
        std::vector<int> offered;
    } cases[] = {
        {{1033, 2052}, {2052, 1033}},
        {{1058, 1042, 1041, 1028, 1033, 2052}, {2052, 1033, 1028, 1041, 1042, 1058}},
        {{1033}, {1033}},
        {{1055, 1049, 1031, 1033}, {1033, 1031, 1049, 1055}},
        {{1043, 1053}, {}},  // identifiers without a selector entry are not offered
        {{}, {}},
    };
    for (const auto& c : cases) {
        // The order of the input does not matter for built-in languages: {1033, 2052} comes out as
        // {2052, 1033}.
        EXPECT_EQ(Ids(LanguageSelectorItems(c.supported, kNoFiles)), c.offered);
    }
}

TEST(LanguageSelector, CaptionsAndSelection) {
    const auto items = LanguageSelectorItems({1033, 2052, 1028, 1041, 1042, 1058}, kNoFiles);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].caption, "简体中文");
    EXPECT_EQ(items[1].caption, "English");
    EXPECT_EQ(items[2].caption, "繁體中文");
    EXPECT_EQ(items[3].caption, "日本語");
    EXPECT_EQ(items[4].caption, "한국어");
    EXPECT_EQ(items[5].caption, "Українська Мова");
    // The index is the position in the offered list: English is second there, though its id was
    // passed first.
    EXPECT_EQ(LanguageSelectorIndex(items, 1033), 1);
    const auto more =
        LanguageSelectorItems({1031, 1036, 3082, 1046, 1040, 1045, 1049, 1055}, kNoFiles);
    const std::vector<std::string_view> names = {
        "Deutsch",  "Français", "Español", "Português (Brasil)",
        "Italiano", "Polski",   "Русский", "Türkçe"};
    // Stops before the loop if the sizes differ, so that the loop stays within both lists.
    ASSERT_EQ(more.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(more[i].caption, names[i]);
    }
    // An id that is not in the list gives -1.
    EXPECT_EQ(LanguageSelectorIndex(items, 9999), -1);
}

// A new language needs only its file (naming itself) and its line in
// config.xml; a file's own name wins over the built-in one.
TEST(LanguageSelector, LanguageFilesNameThemselves) {
    test::TempDir tmp;
    const auto file = [&](int lcid) { return tmp / "language" / (std::to_string(lcid) + ".lan"); };
    ASSERT_TRUE(test::WriteFile(file(1043), "[LAN]\n601=Nederlands\n"));
    // Key 601 holds a language's own name. This file has only 600 and 1053 has no built-in name,
    // so the language is left out.
    ASSERT_TRUE(test::WriteFile(file(1053), "[LAN]\n600=Språk\n"));  // no own name
    ASSERT_TRUE(test::WriteFile(file(1049), "[LAN]\n601=Русский язык\n"));
    ASSERT_TRUE(test::WriteFile(file(1035), "[LAN]\n601=Suomi\n"));
    const auto items = LanguageSelectorItems({1043, 1053, 1049, 1033, 1035}, tmp.path());
    // Built-in languages come first in their fixed order, then the others as they were passed:
    // 1043 stays ahead of 1035, so they are not sorted by id.
    EXPECT_EQ(Ids(items), (std::vector<int>{1033, 1049, 1043, 1035}));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].caption, "English");  // no file: the built-in name
    EXPECT_EQ(items[1].caption, "Русский язык");
    EXPECT_EQ(items[2].caption, "Nederlands");
    EXPECT_EQ(items[3].caption, "Suomi");
}

}  // namespace
}  // namespace pointrix
