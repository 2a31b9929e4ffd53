#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_catalog.h"
#include "platform/settings_store.h"

namespace pointrix {

// The start-up language choice, as a pure decision: `stored` is the "LCID"
// read (0 = none), `system` the user's interface language.
struct LanguageDecision {
    int32_t language = 1033;
    bool store = false;  // write `language` back as "LCID"
};
LanguageDecision DecideLanguage(int32_t stored, int32_t system,
                                const std::vector<int32_t>& supported);

// The same with the settings store: reads "LCID", stores the choice when the
// decision says so, sets the process-wide current language and returns it.
int32_t ChooseStartupLanguage(SettingsStore& settings, int32_t system,
                              const std::vector<int32_t>& supported);

// The language change of the selector: current language and "LCID".
void ChangeLanguage(SettingsStore& settings, int32_t lcid);

// A Windows language identifier for a locale name such as "zh_CN.UTF-8",
// "en-GB" or "ja"; 0 when unknown (also "C" and "POSIX").
int32_t LanguageIdForLocale(std::string_view locale);

// The environment values that name the interface language, in the order
// that decides: LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
struct LocaleEnvironment {
    std::string language;
    std::string lcAll;
    std::string lcMessages;
    std::string lang;
};
LocaleEnvironment CurrentLocaleEnvironment();
// The language of the first of these that is set (LANGUAGE's first entry
// before the rest); 0 when none is set or it names no known language.
int32_t SystemLanguageId(const LocaleEnvironment& env);

// The supported language a reader of `lcid` understands best: `lcid`
// itself, else the same language of another region (Chinese only within
// its script, traditional or simplified); 0 when none.
int32_t ClosestSupportedLanguage(int32_t lcid, const std::vector<int32_t>& supported);

// The user's interface language among the supported ones: each entry of
// LANGUAGE in turn (as gettext, unless the locale is C or POSIX), then the
// locale of LC_ALL, LC_MESSAGES or LANG, the first of them set; each taken
// through ClosestSupportedLanguage. 0 when none is supported.
int32_t PreferredSystemLanguage(const LocaleEnvironment& env,
                                const std::vector<int32_t>& supported);

// The configured languages whose file is present in <productDir>/language,
// in their configured order: a listed language without its file would show
// every text empty.
std::vector<int32_t> ShippedLanguages(const std::filesystem::path& productDir,
                                      const std::vector<int32_t>& configured);

// "-hide" anywhere in the command line (plain, case-sensitive substring;
// the arguments are joined with blanks as one command line).
bool StartsHidden(const std::vector<std::string>& arguments);
bool StartsHidden(std::string_view commandLine);

// The display scale number of a monitor's horizontal DPI (0 = no monitor).
int32_t DisplayScaleForDpi(int32_t dpi);
// Whether to scale for high DPI ourselves: small screens always, 1920x1080
// only above 125 % scale.
bool ShouldBeDpiAware(int32_t width, int32_t height, int32_t scale);

// What the window-free part of start-up needs from the front end.
struct StartupInputs {
    std::filesystem::path productDir;         // empty: beside the program
    std::filesystem::path configDirOverride;  // empty: the per-user settings folder
    std::filesystem::path dataDirOverride;    // empty: the per-user data folder
    std::vector<std::string> arguments;       // without the program name
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t monitorDpi = 0;      // horizontal DPI of the first monitor, 0 = none
    int32_t systemLanguage = 0;  // 0: from the locale environment
};

struct StartupState {
    bool dpiAware = false;
    StartupProductInfo product;
    std::filesystem::path productDir;
    SettingsStore settings;
    int32_t language = 0;
    std::filesystem::path dataFolder;
    bool databaseFolderReady = false;  // false: the database reports its own failure
    bool hidden = false;
};

// The start-up steps that need no window, in their order: the scaling
// decision, the product's languages and caption, the language choice (stored
// and made current; text lookups point at the product folder), the database
// folder, the "-hide" switch.
StartupState PrepareStartup(const StartupInputs& in);

}  // namespace pointrix
