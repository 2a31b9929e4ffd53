#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pointrix {

// Core text is UTF-8; limits that the program states in characters count
// UTF-16 code units, as the stored formats were defined with them.

// UTF-16 code units of a UTF-8 text; every byte of a broken sequence counts
// as one unit (it becomes U+FFFD, which is one unit).
std::size_t Utf16Length(std::string_view utf8);

// The longest prefix of at most maxUnits UTF-16 units, cut at a character
// boundary (a pair that would be split is left out whole).
std::string TruncateToUtf16Units(std::string_view utf8, std::size_t maxUnits);

// Valid UTF-8: broken sequences are replaced with U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// UTF-16 little-endian bytes (without BOM) to UTF-8; unpaired surrogates and
// an odd trailing byte become U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace pointrix
