/*
 * Works out what start-up must know before a window exists, chiefly the interface language. Locale
 * names become numeric language identifiers through one table, and these are matched against the
 * languages whose text file is present; 0 stands for "none found" until DecideLanguage puts 1033
 * in its place. PrepareStartup ties the steps together, and their order matters: the product
 * folder leads to the product information, its caption to the settings store, and the store to the
 * language choice. That choice ends in the process-wide current language, which ChangeLanguage
 * also sets.
 */
#include "app/startup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "localization/lan_text.h"
#include "platform/folders.h"
#include "platform/settings_store.h"

namespace pointrix {

namespace {

bool Supported(const std::vector<int32_t>& supported, int32_t lcid) {
    return std::find(supported.begin(), supported.end(), lcid) != supported.end();
}

// Changes A-Z only, so the C locale of the process has no influence on how names compare.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

struct LocaleRow {
    std::string_view name;  // language, or language_territory
    int32_t lcid;
};

// Territory-specific rows first; a bare language falls to its main variant.
constexpr std::array<LocaleRow, 34> kLocales{{
    {"zh_cn", 2052},   {"zh_sg", 4100},   {"zh_tw", 1028}, {"zh_hk", 3076}, {"zh_mo", 5124},
    {"zh_hans", 2052}, {"zh_hant", 1028}, {"en_us", 1033}, {"en_gb", 2057}, {"en_au", 3081},
    {"en_ca", 4105},   {"pt_br", 1046},   {"pt_pt", 2070}, {"zh", 2052},    {"en", 1033},
    {"ja", 1041},      {"ko", 1042},      {"uk", 1058},    {"ru", 1049},    {"de", 1031},
    {"fr", 1036},      {"es", 3082},      {"it", 1040},    {"pt", 2070},    {"pl", 1045},
    {"nl", 1043},      {"tr", 1055},      {"cs", 1029},    {"sv", 1053},    {"fi", 1035},
    {"da", 1030},      {"nb", 1044},      {"hu", 1038},    {"th", 1054},
}};

}  // namespace

// The system language counts only when nothing is stored. With 1031 stored and {1033, 1036}
// supported the result is 1033, to be stored, even if the system says 1036. The fallback 1033 is
// not itself looked up, so it is also the answer for an empty list.
LanguageDecision DecideLanguage(int32_t stored, int32_t system,
                                const std::vector<int32_t>& supported) {
    LanguageDecision d;
    d.language = stored;
    if (stored == 0) {
        d.language = Supported(supported, system) ? system : 1033;
        d.store = true;
    }
    if (!Supported(supported, d.language)) {
        d.language = 1033;
        d.store = true;
    }
    return d;
}

int32_t ChooseStartupLanguage(SettingsStore& settings, int32_t system,
                              const std::vector<int32_t>& supported) {
    const LanguageDecision d = DecideLanguage(settings.ReadLanguage(), system, supported);
    if (d.store) {
        settings.WriteLanguage(d.language);  // a failed write is silent
    }
    SetCurrentLanguage(d.language);
    return d.language;
}

void ChangeLanguage(SettingsStore& settings, int32_t lcid) {
    // Takes effect whether or not the store write succeeds, as its result is not looked at.
    SetCurrentLanguage(lcid);
    settings.WriteLanguage(lcid);
}

int32_t LanguageIdForLocale(std::string_view locale) {
    // Drop ".codeset" and "@modifier"; "-" and "_" both separate the territory.
    const std::size_t cut = locale.find_first_of(".@");
    std::string name = Lower(locale.substr(0, cut));
    std::replace(name.begin(), name.end(), '-', '_');
    if (name.empty() || name == "c" || name == "posix") {
        return 0;
    }
    // The full name goes before the bare language: "pt_BR" gives 1046, while "pt" alone gives
    // 2070. "de_AT.UTF-8" has no row of its own and ends at "de", 1031.
    for (const auto& row : kLocales) {
        if (row.name == name) {
            return row.lcid;
        }
    }
    const std::string language = name.substr(0, name.find('_'));
    // Script subtags ("zh_Hant_TW") decide for Chinese before the territory.
    if (language == "zh" && name.find("_hant") != std::string::npos) {
        return 1028;
    }
    for (const auto& row : kLocales) {
        if (row.name == language) {
            return row.lcid;
        }
    }
    return 0;
}

LocaleEnvironment CurrentLocaleEnvironment() {
    auto get = [](const char* name) {
        // Unset and empty become the same empty string, which the readers below skip.
        const char* v = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): never changed
        return std::string(v != nullptr ? v : "");
    };
    return LocaleEnvironment{get("LANGUAGE"), get("LC_ALL"), get("LC_MESSAGES"), get("LANG")};
}

// The first non-empty value decides even when it is unknown: LANGUAGE "xx:de" gives 0 without a
// look at "de" or LC_ALL. An empty first entry, as in ":de", passes on to LC_ALL.
int32_t SystemLanguageId(const LocaleEnvironment& env) {
    const std::string firstLanguage = env.language.substr(0, env.language.find(':'));
    for (const std::string* value : {&firstLanguage, &env.lcAll, &env.lcMessages, &env.lang}) {
        if (!value->empty()) {
            return LanguageIdForLocale(*value);
        }
    }
    return 0;
}

namespace {

// Windows language identifiers keep the language in their low ten bits.
constexpr int32_t PrimaryLanguage(int32_t lcid) {
    // 1033 (0x409) and 2057 (0x809) both give 9.
    return lcid & 0x3FF;
}

constexpr int32_t kChinese = 0x04;

// Traditional before simplified decides which Chinese a region reads.
constexpr std::array<int32_t, 4> kTraditionalChinese = {1028, 3076, 5124, 0x7C04};
constexpr std::array<int32_t, 3> kSimplifiedChinese = {2052, 4100, 0x0004};

bool IsCLocale(std::string_view locale) {
    const std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
    return name == "c" || name == "posix";
}

}  // namespace

int32_t ClosestSupportedLanguage(int32_t lcid, const std::vector<int32_t>& supported) {
    if (lcid <= 0) {
        return 0;
    }
    if (Supported(supported, lcid)) {
        return lcid;
    }
    // Both scripts share the same low bits, so the general loop below could hand a traditional
    // reader simplified texts. An identifier outside the traditional group is treated as
    // simplified.
    if (PrimaryLanguage(lcid) == kChinese) {
        const bool traditional = std::find(kTraditionalChinese.begin(), kTraditionalChinese.end(),
                                           lcid) != kTraditionalChinese.end();
        // The group's order decides, not that of the supported list: 5124 with {3076, 1028}
        // supported gives 1028.
        const auto pick = [&](const auto& group) -> int32_t {
            for (int32_t id : group) {
                if (Supported(supported, id)) {
                    return id;
                }
            }
            return 0;
        };
        return traditional ? pick(kTraditionalChinese) : pick(kSimplifiedChinese);
    }
    // Here the supported list's own order decides: 3081 with {2057, 1033} gives 2057.
    for (int32_t id : supported) {
        if (id > 0 && PrimaryLanguage(id) == PrimaryLanguage(lcid)) {
            return id;
        }
    }
    return 0;
}

int32_t PreferredSystemLanguage(const LocaleEnvironment& env,
                                const std::vector<int32_t>& supported) {
    // Views into env's strings, so nothing is copied; they are used only within this call.
    std::string_view locale;
    for (const std::string* value : {&env.lcAll, &env.lcMessages, &env.lang}) {
        if (!value->empty()) {
            locale = *value;
            break;
        }
    }
    // LC_ALL "C.UTF-8" switches LANGUAGE off and the result is 0; with no locale variable set,
    // LANGUAGE is still read.
    if (!IsCLocale(locale) || locale.empty()) {
        std::string_view rest = env.language;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const int32_t id =
                ClosestSupportedLanguage(LanguageIdForLocale(rest.substr(0, colon)), supported);
            // An unknown, empty or unsupported entry gives 0 and the next one is tried:
            // "xx:de_AT:en" with {1031, 1033} supported passes "xx" and returns 1031.
            if (id != 0) {
                return id;
            }
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return ClosestSupportedLanguage(LanguageIdForLocale(locale), supported);
}

std::vector<int32_t> ShippedLanguages(const std::filesystem::path& productDir,
                                      const std::vector<int32_t>& configured) {
    // One listing of the folder instead of a look at each file; a folder that
    // cannot be listed is looked into file by file.
    std::set<std::filesystem::path> present;
    std::error_code ec;
    // The path for identifier 0 is needed only for its parent, the folder of the language files.
    for (std::filesystem::directory_iterator it(LanguageFilePath(productDir, 0).parent_path(), ec),
         end;
         !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so one entry whose type cannot be read does not end the listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            present.insert(it->path().filename());
        }
    }
    std::vector<int32_t> shipped;
    for (int32_t lcid : configured) {
        const std::filesystem::path file = LanguageFilePath(productDir, lcid);
        std::error_code fileError;
        // ec is set when the folder could not be opened or a later step failed, so a half-read
        // listing is not relied on.
        if (ec ? std::filesystem::is_regular_file(file, fileError)
               : present.contains(file.filename())) {
            shipped.push_back(lcid);
        }
    }
    return shipped;
}

bool StartsHidden(std::string_view commandLine) {
    return commandLine.find("-hide") != std::string_view::npos;
}

bool StartsHidden(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& a : arguments) {
        if (!line.empty()) {
            // The blank keeps two arguments from forming the switch together: "-hi" and "de" do
            // not match.
            line.push_back(' ');
        }
        line += a;
    }
    return StartsHidden(std::string_view(line));
}

int32_t DisplayScaleForDpi(int32_t dpi) {
    switch (dpi) {
        case 120:
            return 125;
        case 144:
            return 144;
        case 168:
            return 168;
        case 192:
            return 192;
        // Includes 0, no monitor, and 96.
        default:
            return 100;
    }
}

bool ShouldBeDpiAware(int32_t width, int32_t height, int32_t scale) {
    // At 1920x1080, 120 DPI gives 125, which is not above the limit, and 144 DPI gives 144, which
    // is. 1366x768 qualifies at any scale.
    return width < 1400 || height < 800 || (width == 1920 && height == 1080 && scale > 125);
}

StartupState PrepareStartup(const StartupInputs& in) {
    StartupState state;
    state.dpiAware =
        ShouldBeDpiAware(in.screenWidth, in.screenHeight, DisplayScaleForDpi(in.monitorDpi));
    state.productDir = ProductDir(in.productDir);
    state.product = ReadStartupProductInfo(state.productDir);
    SetLanguageProductDir(state.productDir);
    // Stands until ChooseStartupLanguage sets the final one below; 0 leaves the current language
    // as it is.
    if (state.product.defaultLanguage != 0) {
        SetCurrentLanguage(state.product.defaultLanguage);
    }
    state.settings = SettingsStore::ForProduct(state.product.caption, in.configDirOverride);
    // Must come before the language choice: both the system match and the check of the stored
    // language use the shortened list.
    state.product.languages = ShippedLanguages(state.productDir, state.product.languages);
    // A language given by the front end shuts out the environment, even when it matches nothing
    // and gives 0.
    const int32_t system =
        in.systemLanguage != 0
            ? ClosestSupportedLanguage(in.systemLanguage, state.product.languages)
            : PreferredSystemLanguage(CurrentLocaleEnvironment(), state.product.languages);
    state.language = ChooseStartupLanguage(state.settings, system, state.product.languages);
    state.dataFolder = DataFolder(state.product.caption, in.dataDirOverride);
    state.databaseFolderReady = CreateFolders(DatabaseFolder(state.dataFolder));
    state.hidden = StartsHidden(in.arguments);
    return state;
}

}  // namespace pointrix
