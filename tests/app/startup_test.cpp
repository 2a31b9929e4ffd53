/*
 * Checks the decisions taken while the program starts: which language to use, whether to start
 * hidden and whether to be DPI aware. Tables cover the single steps first: locale names become
 * language ids, ids are matched to the supported languages, and a decision picks one and says
 * whether to store it. An id of 0 stands for no language. The last tests run PrepareStartup on
 * temporary folders, where these steps meet. The current language and the language product folder
 * outlive a test, so the tests that change them set them back at the end.
 */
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

// In these rows store is false only when the stored value itself is used; otherwise the result has
// to be written back. A stored but unsupported value leads to 1033 without a look at the system
// language: stored 1041 with system 2052 gives 1033, although 2052 is supported.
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
    // Nothing is stored yet and 1049 is not supported, so the fallback is chosen. The same call
    // writes it to the settings and makes it current.
    EXPECT_EQ(ChooseStartupLanguage(settings, 1049, {1033, 2052}), 1033);
    EXPECT_EQ(settings.ReadLanguage(), 1033);
    EXPECT_EQ(CurrentLanguage(), 1033);

    ASSERT_TRUE(settings.WriteLanguage(2052));
    // The stored 2052 now wins over the system's 1033.
    EXPECT_EQ(ChooseStartupLanguage(settings, 1033, {1033, 2052}), 2052);
    EXPECT_EQ(CurrentLanguage(), 2052);

    // Switches the running program and the stored setting together, so the next start would find
    // the same language.
    ChangeLanguage(settings, 1033);
    EXPECT_EQ(CurrentLanguage(), 1033);
    EXPECT_EQ(settings.ReadLanguage(), 1033);
    // The current language is shared by the whole process; without this, later tests would start
    // from whatever was set here.
    SetCurrentLanguage(kInitialLanguage);
}

// The encoding after a dot and the modifier after @ are ignored, and a hyphen separates as well as
// an underscore. A region changes the id only for some languages: en_GB has its own 2057, while
// fr_CA gets the plain French 1036. C, POSIX, the empty name and unknown languages give 0.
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

// The four strings are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order. The first one that
// is set decides here, and an empty string counts as not set. No supported list is involved, so
// the result may be a language the product lacks, such as 1058.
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

// Every language the product ships, as config.xml lists them.
const std::vector<int32_t> kShipped = {1033, 2052, 1031, 1036, 3082, 1046, 1040,
                                       1045, 1049, 1055, 1041, 1042, 1028};

// Ids of one language share their low ten bits: 2070 and 1046 both leave 22, so Portugal's id can
// find Brazil's. Chinese needs more than that, because 3076, 4100, 1028 and 2052 all leave 4
// although they differ in script. With only 1028 on offer, 4100 therefore gives 0 and not 1028.
// Unknown ids, negative ids and an empty list also give 0.
TEST(SystemLanguage, ClosestSupported) {
    const std::vector<int32_t> both = {1033, 2052};
    const struct {
        int32_t lcid;
        std::vector<int32_t> supported;
        int32_t closest;
    } cases[] = {
        {1031, kShipped, 1031}, {2070, kShipped, 1046},  // Portugal reads Brazil's
        {2057, kShipped, 1033}, {1034, kShipped, 3082}, {2058, kShipped, 3082},
        {3076, kShipped, 1028}, {5124, kShipped, 1028},  // Hong Kong, Macao: traditional
        {4100, kShipped, 2052},                          // Singapore: simplified
        {3076, both, 0},                                 // never the other script
        {1028, both, 0},        {4100, {1028}, 0},      {1058, kShipped, 0},
        {0, kShipped, 0},       {-1, kShipped, 0},      {1031, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClosestSupportedLanguage(c.lcid, c.supported), c.closest) << c.lcid;
    }
}

// Joins the two steps above: read the environment, then find the closest supported language. Among
// the LC_ALL, LC_MESSAGES and LANG settings there is no second try: LC_MESSAGES nl_NL gives 0 even
// though LANG asks for shipped German. LANGUAGE is different. In "uk:ru:en" the unsupported uk is
// passed over and ru gives 1049, and when none of its entries fits, as with "nl:sv", the locale
// itself is used.
TEST(SystemLanguage, PreferredAmongTheShippedOnes) {
    const struct {
        LocaleEnvironment env;
        std::vector<int32_t> supported;
        int32_t lcid;
    } cases[] = {
        {{"", "", "", "de_DE.UTF-8"}, kShipped, 1031},
        {{"", "", "", "de_AT.UTF-8"}, kShipped, 1031},
        {{"", "", "", "fr_FR.UTF-8"}, kShipped, 1036},
        {{"", "", "", "fr"}, kShipped, 1036},
        {{"", "", "", "es_ES.UTF-8"}, kShipped, 3082},
        {{"", "", "", "es_MX.UTF-8"}, kShipped, 3082},
        {{"", "", "", "pt_BR.UTF-8"}, kShipped, 1046},
        {{"", "", "", "pt_PT.UTF-8"}, kShipped, 1046},
        {{"", "", "", "it_IT.UTF-8"}, kShipped, 1040},
        {{"", "", "", "pl_PL.UTF-8"}, kShipped, 1045},
        {{"", "", "", "ru_RU.UTF-8"}, kShipped, 1049},
        {{"", "", "", "tr_TR.UTF-8"}, kShipped, 1055},
        {{"", "", "", "ja_JP.UTF-8"}, kShipped, 1041},
        {{"", "", "", "ko_KR.UTF-8"}, kShipped, 1042},
        {{"", "", "", "zh_TW.UTF-8"}, kShipped, 1028},
        {{"", "", "", "zh_HK.UTF-8"}, kShipped, 1028},
        {{"", "", "", "zh_CN.UTF-8"}, kShipped, 2052},
        {{"", "", "", "zh_SG.UTF-8"}, kShipped, 2052},
        {{"", "", "", "zh"}, kShipped, 2052},
        {{"", "", "", "en_GB.UTF-8"}, kShipped, 1033},
        {{"", "", "", "uk_UA.UTF-8"}, kShipped, 0},  // no file: the caller takes 1033
        {{"", "", "", "nl_NL.UTF-8"}, kShipped, 0},
        {{"", "", "", "de_DE.UTF-8"}, {1033, 2052}, 0},  // only languages with a file
        // LC_ALL, then LC_MESSAGES, then LANG: the first one set decides.
        {{"", "ja_JP.UTF-8", "ko_KR.UTF-8", "de_DE.UTF-8"}, kShipped, 1041},
        {{"", "", "ko_KR.UTF-8", "de_DE.UTF-8"}, kShipped, 1042},
        {{"", "", "nl_NL.UTF-8", "de_DE.UTF-8"}, kShipped, 0},
        // LANGUAGE's entries in turn, the first supported one.
        {{"uk:ru:en", "", "", "uk_UA.UTF-8"}, kShipped, 1049},
        {{"pt_BR", "", "", "ru_RU.UTF-8"}, kShipped, 1046},
        {{"nl:sv", "", "", "tr_TR.UTF-8"}, kShipped, 1055},
        {{"ru", "C", "", "de_DE.UTF-8"}, kShipped, 0},  // a C locale ignores LANGUAGE
        {{"", "", "", ""}, kShipped, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreferredSystemLanguage(c.env, c.supported), c.lcid)
            << c.env.language << "|" << c.env.lcAll << "|" << c.env.lcMessages << "|" << c.env.lang;
    }
}

TEST(SystemLanguage, OnlyLanguagesWithAFileAreShipped) {
    TempDir tmp;
    test::WriteFile(tmp / "language" / "1033.lan", "x");
    test::WriteFile(tmp / "language" / "1049.lan", "x");
    std::filesystem::create_directories(tmp / "language" / "1041.lan");  // not a file
    // A link counts as the file it leads to.
    test::WriteFile(tmp / "elsewhere.lan", "x");
    std::filesystem::create_symlink(tmp / "elsewhere.lan", tmp / "language" / "1031.lan");
    // A link that leads nowhere: the entry exists in the folder, yet 1036 must not count as
    // shipped.
    std::filesystem::create_symlink(tmp / "gone.lan", tmp / "language" / "1036.lan");
    // The result keeps the order of the list passed in, not numeric or directory order. 1041 is
    // dropped as a directory, 2052 because nothing is there.
    EXPECT_EQ(ShippedLanguages(tmp.path(), {1049, 1041, 1033, 2052, 1036, 1031}),
              (std::vector<int32_t>{1049, 1033, 1031}));
    // A missing language folder gives an empty list rather than an exception.
    EXPECT_TRUE(ShippedLanguages(tmp / "none", {1033}).empty());
}

// Each argument is searched by itself, so "a-" followed by "hide" does not add up to a match.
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

// 120 dpi gives 125, while 144, 168 and 192 come back as the same number. The other values tried
// give 100, whether they are low, in between like 110, or high like 240.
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

// A width below 1400 or a height below 800 is enough by itself: 1399 x 1200 and 1600 x 799 are
// aware, 1400 x 800 is not. Otherwise the scale has to be above 125 on a 1920 x 1080 screen, so
// 120 dpi, which gives exactly 125, stays unaware and 144 does not.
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
    // The overrides keep settings and data inside the temporary folder, so a run neither reads nor
    // changes the user's own.
    in.configDirOverride = tmp / "cfg";
    in.dataDirOverride = tmp / "data";
    in.arguments = {"-autorun", "-hide"};
    in.screenWidth = 1366;
    in.screenHeight = 768;
    in.systemLanguage = 1049;  // not supported: 1033
    // One call does everything checked below: it sets the current language and the language
    // folder, stores the choice and creates the db folder.
    const StartupState s = PrepareStartup(in);
    EXPECT_TRUE(s.dpiAware);
    EXPECT_EQ(s.product.caption, "Pointrix");
    // The default_lan of 2052 in the configuration does not decide; the fallback remains 1033.
    EXPECT_EQ(s.language, 1033);
    EXPECT_EQ(CurrentLanguage(), 1033);
    EXPECT_EQ(LanguageProductDir(), tmp / "p");
    // Read through a second store object, which shows that the choice was written to the override
    // folder and not just kept in memory.
    EXPECT_EQ(SettingsStore(tmp / "cfg").ReadLanguage(), 1033);
    EXPECT_TRUE(s.databaseFolderReady);
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "data" / "db"));
    EXPECT_TRUE(s.hidden);

    // Without a configuration: empty caption and languages, so 1033.
    StartupInputs bare;
    bare.productDir = tmp / "none";
    // A fresh settings folder, so the 1033 stored by the first run cannot be what produces the
    // result here.
    bare.configDirOverride = tmp / "cfg2";
    bare.dataDirOverride = tmp / "data2";
    bare.screenWidth = 1920;
    bare.screenHeight = 1080;
    bare.monitorDpi = 96;
    // Would be chosen if the configuration listed it, but without one the supported list is empty.
    bare.systemLanguage = 2052;
    const StartupState b = PrepareStartup(bare);
    EXPECT_FALSE(b.dpiAware);
    EXPECT_FALSE(b.product.loaded);
    EXPECT_EQ(b.language, 1033);
    EXPECT_FALSE(b.hidden);
    // Both are process-wide, and the folder would otherwise keep pointing into this test's
    // temporary directory.
    SetLanguageProductDir({});
    SetCurrentLanguage(kInitialLanguage);
}

}  // namespace
}  // namespace pointrix

namespace pointrix {
namespace {

// A listed language without its file is neither offered nor chosen; a
// region's locale finds its language's shipped variant.
TEST(Startup, ChoosesAmongTheLanguagesWithAFile) {
    TempDir tmp;
    // 1049 is listed here but gets no file below, so it has to vanish from the offered languages.
    test::WriteFile(tmp / "p" / "config.xml", R"(<config>
        <language.info default_lan="1033"><lan value="1033"/><lan value="1049"/>
        <lan value="1028"/></language.info><software caption="Pointrix"/></config>)");
    test::WriteFile(tmp / "p" / "language" / "1033.lan", "\xFF\xFE");
    test::WriteFile(tmp / "p" / "language" / "1028.lan", "\xFF\xFE");
    const struct {
        int32_t system;
        // 3076 finds 1028 because both are traditional Chinese, while 2052 is simplified and falls
        // back to 1033 instead of taking 1028.
        int32_t language;
    } cases[] = {{3076, 1028}, {1049, 1033}, {1028, 1028}, {2052, 1033}};
    int run = 0;
    for (const auto& c : cases) {
        StartupInputs in;
        in.productDir = tmp / "p";
        // Each case needs its own settings folder, because a start stores its choice and a stored,
        // supported language beats the system's. With a shared folder the 1028 from the first case
        // would also be the answer to the second, which expects 1033.
        in.configDirOverride = tmp / ("cfg" + std::to_string(run));
        in.dataDirOverride = tmp / ("data" + std::to_string(run++));
        in.systemLanguage = c.system;
        const StartupState s = PrepareStartup(in);
        // The offered list keeps the order of the configuration and does not depend on the system
        // language.
        EXPECT_EQ(s.product.languages, (std::vector<int32_t>{1033, 1028})) << c.system;
        EXPECT_EQ(s.language, c.language) << c.system;
    }
    SetLanguageProductDir({});
    SetCurrentLanguage(kInitialLanguage);
}

}  // namespace
}  // namespace pointrix
