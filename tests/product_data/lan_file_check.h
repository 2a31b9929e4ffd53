#pragma once

#include <map>
#include <optional>
#include <string>

namespace pointrix::test {

// The texts of one language file as UTF-8, by number.
using LanTexts = std::map<int, std::string>;

// Strictly checks a shipped language file: UTF-16 LE with BOM, CR LF line
// ends, one [LAN] section of "number=text" lines (blank and ';' lines
// allowed), no repeated number, no empty, blank-padded or quoted text, no text longer
// than the 259 UTF-16 units a lookup returns. Nullopt with the first fault in
// *fault.
std::optional<LanTexts> CheckLanFile(const std::string& bytes, std::string* fault);

// Reads an editable source of a language file (UTF-8, "number=text" lines,
// '#' comments); nullopt with the first fault in *fault.
std::optional<LanTexts> ReadLanSource(const std::string& bytes, std::string* fault);

}  // namespace pointrix::test
