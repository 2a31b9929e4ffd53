/*
 * Builds the entries of a language selector in two passes. The first walks the fixed table and
 * keeps the supported languages, which sets their order; the second appends supported languages
 * the table does not know. Captions are looked up in each language's own file on every call, so
 * they follow the files and not the current language.
 */
#include "localization/language_selector.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "localization/lan_text.h"
#include "localization/language_file.h"

namespace pointrix {

namespace {

struct FixedItem {
    int lcid;
    std::string_view caption;
};

// The order of the selector, each language by its own name for a file that
// does not give it.
constexpr std::array<FixedItem, 14> kSelectorOrder{{
    {2052, "简体中文"},
    {1033, "English"},
    {1028, "繁體中文"},
    {1041, "日本語"},
    {1042, "한국어"},
    {1058, "Українська Мова"},
    {1031, "Deutsch"},
    {1036, "Français"},
    {3082, "Español"},
    {1046, "Português (Brasil)"},
    {1040, "Italiano"},
    {1045, "Polski"},
    {1049, "Русский"},
    {1055, "Türkçe"},
}};

bool Contains(const std::vector<int>& ids, int lcid) {
    return std::find(ids.begin(), ids.end(), lcid) != ids.end();
}

// A missing file, section or number and an empty text all come back as an empty string. The first
// pass answers that with the table's caption, the second by leaving the language out.
std::string OwnName(const std::filesystem::path& productDir, int lcid) {
    LanguageLookup lookup = LookupProfileString(LanguageFilePath(productDir, lcid), "LAN",
                                                std::to_string(kLanguageNameText));
    return lookup.text ? std::move(*lookup.text) : std::string();
}

}  // namespace

std::vector<LanguageItem> LanguageSelectorItems(const std::vector<int>& supported,
                                                const std::filesystem::path& productDir) {
    std::vector<LanguageItem> items;
    // Walking the table and not the supported list gives the fixed order and makes a repeated
    // identifier in supported harmless here. Supported {1033, 2052, 1033} yields 2052, then 1033
    // once.
    for (const auto& fixed : kSelectorOrder) {
        if (Contains(supported, fixed.lcid)) {
            std::string name = OwnName(productDir, fixed.lcid);
            items.push_back({fixed.lcid, name.empty() ? std::string(fixed.caption) : name});
        }
    }
    for (int lcid : supported) {
        const bool fixed = std::any_of(kSelectorOrder.begin(), kSelectorOrder.end(),
                                       [lcid](const FixedItem& f) { return f.lcid == lcid; });
        // The index search runs over the items gathered so far, so an identifier repeated in
        // supported is added once.
        if (fixed || LanguageSelectorIndex(items, lcid) >= 0) {
            continue;
        }
        // There is no built-in caption to fall back on for these, so a language without a name in
        // its file is not offered.
        if (std::string name = OwnName(productDir, lcid); !name.empty()) {
            items.push_back({lcid, std::move(name)});
        }
    }
    return items;
}

std::vector<LanguageItem> LanguageSelectorItems(const std::vector<int>& supported) {
    return LanguageSelectorItems(supported, LanguageProductDir());
}

int LanguageSelectorIndex(const std::vector<LanguageItem>& items, int lcid) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].lcid == lcid) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace pointrix
