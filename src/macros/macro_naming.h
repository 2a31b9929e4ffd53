#pragma once

#include <string>
#include <string_view>

namespace pointrix::macros {

// The name of a new macro: the language's word (text 351), a space and the
// number of macros in the list plus one. Nothing keeps names unique.
std::string DefaultMacroName(std::string_view customWord, int macrosInList);

// How the macro list shows a stored name: a leading "Custom" or "自定义"
// becomes the language's word (text 351), then a trailing "Copy" or "复制"
// becomes a space and the language's word for copy (text 31), cut at the
// first occurrence of that word.
std::string ShownMacroName(std::string_view storedName, std::string_view customWord,
                           std::string_view copyWord);

// Buttons bound to a macro name it through features::LocaliseMacroName.

}  // namespace pointrix::macros
