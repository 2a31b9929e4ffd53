#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pointrix {

// The decimal conversion every stored number goes through: leading blanks,
// an optional sign, then as many digits as there are; anything else stops it.
// No digits give 0; values beyond 32 bits saturate.
int32_t ParseDecimal(std::string_view text);

// Leading hexadecimal digits (after blanks and an optional "0x"); none give 0;
// values beyond 32 bits saturate.
uint32_t ParseHex(std::string_view text);

// True when text is exactly an optional '-' and 1..10 digits within int32.
bool ParseStrictInt(std::string_view text, int32_t& value);

std::string FormatDecimal(int64_t value);

}  // namespace pointrix
