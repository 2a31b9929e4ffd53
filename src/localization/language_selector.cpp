#include "localization/language_selector.h"

#include <algorithm>
#include <array>

namespace pointrix {

namespace {
// Each language by its own name.
constexpr std::array<LanguageItem, 14> kSelectorOrder{{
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
}  // namespace

std::vector<LanguageItem> LanguageSelectorItems(const std::vector<int>& supported) {
    std::vector<LanguageItem> items;
    for (const auto& item : kSelectorOrder) {
        if (std::find(supported.begin(), supported.end(), item.lcid) != supported.end()) {
            items.push_back(item);
        }
    }
    return items;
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
