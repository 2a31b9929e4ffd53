/*
 * Measures and cuts UTF-8 text in UTF-16 units and parses leading digits. Both text walks step by
 * SequenceLength, so they agree on malformed input.
 */
#include "ui/dui/text.h"

#include <climits>

namespace DUI {

namespace {
// Length of the UTF-8 sequence starting with lead byte b, 1 for invalid bytes.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
    } else if (b >= 0xE0) {
        // Bytes from 0xF5 up also land here and count as single bytes.
        n = b <= 0xEF ? 3 : 1;
    } else if (b >= 0xC2) {
        n = 2;
    }
    // A sequence cut off by the end of the text is taken byte by byte.
    if (i + n > s.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return n;
}
}  // namespace

std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = SequenceLength(utf8, i);
        // Four-byte sequences need a surrogate pair, hence two units.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string CutToUtf16Units(const std::string& utf8, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = SequenceLength(utf8, i);
        const std::size_t u = n == 4 ? 2 : 1;
        // With maxUnits 2, "a" plus a four-byte character gives 1 + 2 > 2, so only "a" stays.
        if (units + u > maxUnits) {
            break;
        }
        units += u;
        i += n;
    }
    return utf8.substr(0, i);
}

int LeadingNumber(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value far below the long long limit.
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

}  // namespace DUI
