#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

using test::TempDir;

TEST(StartupLanguage, Decisions) {
    const std::vector<int32_t> both = {1033, 2052};
    const struct {
        int32_t stored;
        int32_t system;
        std::vector<int32_t> supported;
        int32_t language;
        bool store;
    } cases[] = {
        {2052, 1033, both, 2052, false},  // a supported stored value is used as it is
        {0, 2052, both, 2052, true},      // none stored: the system language when supported
        {0, 1049, both, 1033, true},      // ... else 1033
        {1041, 2052, both, 1033, true},   // stored but not supported: 1033
        {0, 0, both, 1033, true},
        {0, 2052, {}, 1033, true},  // no configuration: 1033 whatever is stored
        {2052, 2052, {}, 1033, true},
        {-5, 1033, both, 1033, true},
    };
    for (const auto& c : cases) {
        const LanguageDecision d = DecideLanguage(c.stored, c.system, c.supported);
        EXPECT_EQ(d.language, c.language) << c.stored << "/" << c.system;
        EXPECT_EQ(d.store, c.store) << c.stored << "/" << c.system;
    }
}

TEST(StartupLanguage, ChoiceIsStoredAndBecomesCurrent) {
    TempDir tmp;
    SettingsStore settings(tmp / "Pointrix");
    EXPECT_EQ(ChooseStartupLanguage(settings, 1049, {1033, 2052}), 1033);
    EXPECT_EQ(settings.ReadLanguage(), 1033);
    EXPECT_EQ(CurrentLanguage(), 1033);

    ASSERT_TRUE(settings.WriteLanguage(2052));
    EXPECT_EQ(ChooseStartupLanguage(settings, 1033, {1033, 2052}), 2052);
    EXPECT_EQ(CurrentLanguage(), 2052);

    ChangeLanguage(settings, 1033);
    EXPECT_EQ(CurrentLanguage(), 1033);
    EXPECT_EQ(settings.ReadLanguage(), 1033);
    SetCurrentLanguage(kInitialLanguage);
}

TEST(SystemLanguage, LocaleNames) {
    const struct {
        const char* locale;
        int32_t lcid;
    } cases[] = {
        {"en_US.UTF-8", 1033}, {"en_GB.UTF-8", 2057}, {"en", 1033},
        {"zh_CN.UTF-8", 2052}, {"zh_TW.UTF-8", 1028}, {"zh_HK", 3076},
        {"zh-Hant-TW", 1028},  {"zh", 2052},          {"ja_JP.UTF-8", 1041},
        {"ko_KR.eucKR", 1042}, {"uk_UA.UTF-8", 1058}, {"ru_RU", 1049},
        {"de_DE@euro", 1031},  {"fr_CA", 1036},       {"C", 0},
        {"POSIX", 0},          {"C.UTF-8", 0},        {"", 0},
        {"xx_YY", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageIdForLocale(c.locale), c.lcid) << c.locale;
    }
}

TEST(SystemLanguage, EnvironmentPrecedence) {
    const struct {
        LocaleEnvironment env;
        int32_t lcid;
    } cases[] = {
        {{"zh_CN:en_US", "en_US.UTF-8", "", "de_DE.UTF-8"}, 2052},  // LANGUAGE first entry
        {{"", "ja_JP.UTF-8", "ko_KR.UTF-8", "de_DE.UTF-8"}, 1041},
        {{"", "", "ko_KR.UTF-8", "de_DE.UTF-8"}, 1042},
        {{"", "", "", "uk_UA.UTF-8"}, 1058},
        {{"", "C.UTF-8", "", "zh_CN.UTF-8"}, 0},  // LC_ALL decides, even as C
        {{"", "", "", ""}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemLanguageId(c.env), c.lcid);
    }
}

TEST(CommandLine, HideAnywhere) {
    const struct {
        std::vector<std::string> args;
        bool hidden;
    } cases[] = {
        {{}, false},
        {{"-hide"}, true},
        {{"-autorun", "-hide"}, true},
        {{"--x-hidexyz"}, true},  // a plain substring, also inside a longer argument
        {{"-Hide"}, false},       // case-sensitive
        {{"-autorun"}, false},
        {{"a-", "hide"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartsHidden(c.args), c.hidden);
    }
}

TEST(DpiAwareness, ScaleFromDpi) {
    const struct {
        int32_t dpi;
        int32_t scale;
    } cases[] = {{0, 100},   {72, 100},  {96, 100},  {120, 125}, {144, 144},
                 {168, 168}, {192, 192}, {110, 100}, {240, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayScaleForDpi(c.dpi), c.scale) << c.dpi;
    }
}

TEST(DpiAwareness, Decision) {
    const struct {
        int32_t width;
        int32_t height;
        int32_t dpi;
        bool aware;
    } cases[] = {
        {1366, 768, 96, true},     // small screens always
        {1920, 1080, 96, false},   // 100 %
        {1920, 1080, 120, false},  // 125 % is not above 125
        {1920, 1080, 144, true},   // 150 %
        {2560, 1440, 192, false},  // only exactly 1920 x 1080 looks at the scale
        {1400, 800, 96, false},   {1399, 1200, 96, true}, {1600, 799, 96, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShouldBeDpiAware(c.width, c.height, DisplayScaleForDpi(c.dpi)), c.aware)
            << c.width << "x" << c.height << "@" << c.dpi;
    }
}

}  // namespace
}  // namespace pointrix

namespace pointrix {
namespace {

TEST(Startup, PreparesLanguageFoldersAndSwitches) {
    TempDir tmp;
    test::WriteFile(tmp / "p" / "config.xml", R"(<config>
        <language.info default_lan="2052"><lan value="1033"/><lan value="2052"/></language.info>
        <software caption="Pointrix"/></config>)");
    StartupInputs in;
    in.productDir = tmp / "p";
    in.configDirOverride = tmp / "cfg";
    in.dataDirOverride = tmp / "data";
    in.arguments = {"-autorun", "-hide"};
    in.screenWidth = 1366;
    in.screenHeight = 768;
    in.systemLanguage = 1049;  // not supported: 1033
    const StartupState s = PrepareStartup(in);
    EXPECT_TRUE(s.dpiAware);
    EXPECT_EQ(s.product.caption, "Pointrix");
    EXPECT_EQ(s.language, 1033);
    EXPECT_EQ(CurrentLanguage(), 1033);
    EXPECT_EQ(LanguageProductDir(), tmp / "p");
    EXPECT_EQ(SettingsStore(tmp / "cfg").ReadLanguage(), 1033);
    EXPECT_TRUE(s.databaseFolderReady);
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "data" / "db"));
    EXPECT_TRUE(s.hidden);

    // Without a configuration: empty caption and languages, so 1033.
    StartupInputs bare;
    bare.productDir = tmp / "none";
    bare.configDirOverride = tmp / "cfg2";
    bare.dataDirOverride = tmp / "data2";
    bare.screenWidth = 1920;
    bare.screenHeight = 1080;
    bare.monitorDpi = 96;
    bare.systemLanguage = 2052;
    const StartupState b = PrepareStartup(bare);
    EXPECT_FALSE(b.dpiAware);
    EXPECT_FALSE(b.product.loaded);
    EXPECT_EQ(b.language, 1033);
    EXPECT_FALSE(b.hidden);
    SetLanguageProductDir({});
    SetCurrentLanguage(kInitialLanguage);
}

}  // namespace
}  // namespace pointrix
