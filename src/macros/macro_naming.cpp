/*
 * Makes the default name of a new macro and translates the fixed words at the start and end of a
 * stored name for display; the stored name itself is not changed.
 */
#include "macro_naming.h"

namespace pointrix::macros {

namespace {

bool StartsWith(std::string_view text, std::string_view word) {
    return text.substr(0, word.size()) == word;
}

bool EndsWith(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && text.substr(text.size() - word.size()) == word;
}

}  // namespace

std::string DefaultMacroName(std::string_view customWord, int macrosInList) {
    return std::string(customWord) + " " + std::to_string(macrosInList + 1);
}

std::string ShownMacroName(std::string_view storedName, std::string_view customWord,
                           std::string_view copyWord) {
    std::string shown;
    if (StartsWith(storedName, "Custom")) {
        // Skips the six letters of "Custom": "Custom 3" with the word "Eigene" gives "Eigene 3".
        shown = std::string(customWord) + std::string(storedName.substr(6));
    } else if (StartsWith(storedName, "自定义")) {
        // The length in bytes, without the terminating null.
        shown = std::string(customWord) + std::string(storedName.substr(sizeof("自定义") - 1));
    } else {
        shown = std::string(storedName);
    }
    for (const std::string_view copy : {std::string_view("Copy"), std::string_view("复制")}) {
        if (EndsWith(shown, copy)) {
            // Repeated copy words shrink to one: "Custom 1CopyCopy" is cut after the 1.
            shown = shown.substr(0, shown.find(copy)) + " " + std::string(copyWord);
            break;
        }
    }
    return shown;
}

}  // namespace pointrix::macros
