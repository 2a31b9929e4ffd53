#include "macro_naming.h"

#include <vector>

namespace pointrix::macros {

namespace {

bool StartsWith(std::string_view text, std::string_view word) {
    return text.substr(0, word.size()) == word;
}

bool EndsWith(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && text.substr(text.size() - word.size()) == word;
}

struct LanguageWords {
    int languageId;
    std::vector<std::string_view> prefixes;
    std::vector<std::string_view> suffixes;
    std::string_view suffixFormat;  // put after the text before the old suffix
};

const std::vector<LanguageWords>& Languages() {
    static const std::vector<LanguageWords> languages = {
        {2052,
         {"Custom", "自定義", "カスタム", "Пользоват"},
         {"Copy", "複製", "Копировать"},
         " 复制"},
        {1033,
         {"自定义", "自定義", "カスタム", "Пользоват"},
         {"复制", "複製", "Копировать"},
         " Copy"},
        {1028,
         {"自定义", "Custom", "カスタム", "Пользоват"},
         {"复制", "Copy", "Копировать"},
         " 複製"},
        {1041,
         {"自定义", "Custom", "自定義", "Пользоват"},
         {"复制", "Copy", "Копировать"},
         " 複製"},
        {1049, {"自定义", "Custom", "自定義", "カスタム"}, {"复制", "Copy"}, " Копировать"},
    };
    return languages;
}

}  // namespace

std::string DefaultMacroName(std::string_view customWord, int macrosInList) {
    return std::string(customWord) + " " + std::to_string(macrosInList + 1);
}

std::string ShownMacroName(std::string_view storedName, std::string_view customWord,
                           std::string_view copyWord) {
    std::string shown;
    if (StartsWith(storedName, "Custom")) {
        shown = std::string(customWord) + std::string(storedName.substr(6));
    } else if (StartsWith(storedName, "自定义")) {
        shown = std::string(customWord) + std::string(storedName.substr(sizeof("自定义") - 1));
    } else {
        shown = std::string(storedName);
    }
    for (const std::string_view copy : {std::string_view("Copy"), std::string_view("复制")}) {
        if (EndsWith(shown, copy)) {
            shown = shown.substr(0, shown.find(copy)) + " " + std::string(copyWord);
            break;
        }
    }
    return shown;
}

std::string LocaliseMacroName(std::string_view text, int languageId, std::string_view customWord) {
    const LanguageWords* words = nullptr;
    for (const LanguageWords& language : Languages()) {
        if (language.languageId == languageId) {
            words = &language;
        }
    }
    std::string result(text);
    if (words == nullptr) {
        return result;
    }
    for (const std::string_view prefix : words->prefixes) {
        if (StartsWith(result, prefix)) {
            result = std::string(customWord) + result.substr(prefix.size());
            break;
        }
    }
    for (const std::string_view suffix : words->suffixes) {
        if (EndsWith(result, suffix)) {
            result = result.substr(0, result.find(suffix)) + std::string(words->suffixFormat);
            break;
        }
    }
    return result;
}

}  // namespace pointrix::macros
