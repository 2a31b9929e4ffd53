#pragma once

#include <string_view>
#include <vector>

namespace pointrix {

struct LanguageItem {
    int lcid = 0;
    std::string_view caption;
};

// The languages the selector offers, in its fixed order, keeping only those
// in the supported set.
std::vector<LanguageItem> LanguageSelectorItems(const std::vector<int>& supported);

// Index of the item whose identifier is lcid, or -1.
int LanguageSelectorIndex(const std::vector<LanguageItem>& items, int lcid);

}  // namespace pointrix
