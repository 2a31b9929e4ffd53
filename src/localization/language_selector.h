#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pointrix {

// The text of each language file that holds the language's own name.
inline constexpr int kLanguageNameText = 601;

struct LanguageItem {
    int lcid = 0;
    std::string caption;
};

// The languages the selector offers among the supported ones: those of the
// fixed order first, in that order, then any other supported language whose
// file names it, in the supported order. Each is captioned with the own-name
// text of its file in <productDir>/language, else the fixed order's name.
std::vector<LanguageItem> LanguageSelectorItems(const std::vector<int>& supported,
                                                const std::filesystem::path& productDir);

// The same with the product folder of the text lookups.
std::vector<LanguageItem> LanguageSelectorItems(const std::vector<int>& supported);

// Index of the item whose identifier is lcid, or -1.
int LanguageSelectorIndex(const std::vector<LanguageItem>& items, int lcid);

}  // namespace pointrix
