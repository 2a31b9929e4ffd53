// Text helpers where behaviour counts characters: the count is in UTF-16
// code units, so limits match on every platform.
#pragma once

#include <cstddef>
#include <string>

namespace DUI {

// Number of UTF-16 code units of a UTF-8 text (invalid bytes count as one each).
std::size_t Utf16Length(const std::string& utf8);

// The longest prefix of at most maxUnits UTF-16 code units; never splits a character.
std::string CutToUtf16Units(const std::string& utf8, std::size_t maxUnits);

// Leading decimal digits as a number, 0 when there are none; saturates instead of overflowing.
int LeadingNumber(const std::string& text);

}  // namespace DUI
