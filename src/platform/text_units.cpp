/*
 * Converts between UTF-8 and UTF-16 and measures UTF-8 text in UTF-16 units. DecodeOne is the
 * single judge of what is valid UTF-8, so counting, truncating and sanitizing agree on each broken
 * byte. AppendUtf8 is the encoder, and it replaces code points that UTF-8 may not carry. Broken
 * input never fails; it turns into U+FFFD.
 */
#include "platform/text_units.h"

#include <cstdint>

namespace pointrix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at bytes[pos]; returns its length in bytes and sets
// cp (kReplacement and length 1 for a broken sequence).
std::size_t DecodeOne(std::string_view bytes, std::size_t pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(bytes[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t value = 0;
    char32_t min = 0;
    // The lead byte gives the length and its own payload bits; min is the smallest code point that
    // needs that length.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        value = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        value = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        value = b0 & 0x07;
        min = 0x10000;
    } else {
        cp = kReplacement;
        return 1;
    }
    // A sequence cut off by the end of the text is broken; this check also keeps the loop below
    // within bytes.
    if (pos + len > bytes.size()) {
        cp = kReplacement;
        return 1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(bytes[pos + i]);
        if ((b & 0xC0) != 0x80) {
            cp = kReplacement;
            // Only the lead byte is consumed, so E2 41 gives U+FFFD and then a normal 'A'.
            return 1;
        }
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 with value 0 below min 0x80, as well as surrogates and
    // values past the Unicode range.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        cp = kReplacement;
        return 1;
    }
    cp = value;
    return len;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = 0;
        pos += DecodeOne(utf8, pos, cp);
        // Code points from 0x10000 on need a surrogate pair in UTF-16.
        units += cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string TruncateToUtf16Units(std::string_view utf8, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        const std::size_t len = DecodeOne(utf8, pos, cp);
        const std::size_t need = cp >= 0x10000 ? 2 : 1;
        // With maxUnits 2, "a" followed by an emoji stops here: 1 + 2 is more than 2, so only "a"
        // remains.
        if (units + need > maxUnits) {
            break;
        }
        units += need;
        pos += len;
    }
    // Sanitizing after the cut keeps the limit, since a broken byte was already counted as the one
    // unit that U+FFFD takes.
    return SanitizeUtf8(utf8.substr(0, pos));
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeOne(bytes, pos, cp);
        // The length tells a broken byte from a genuine U+FFFD in the input, which is three bytes
        // long and copied as it is.
        if (cp == kReplacement && len == 1) {
            AppendUtf8(out, cp);
        } else {
            out.append(bytes.substr(pos, len));
        }
        pos += len;
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t count = bytes.size() / 2;
    auto unitAt = [&bytes](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t u = unitAt(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                    (static_cast<char32_t>(low) - 0xDC00));
                // Skips the low half, which has been used; the loop's own step skips the high one.
                ++i;
                continue;
            }
        }
        AppendUtf8(out, u);  // lone surrogates become U+FFFD there
    }
    if (bytes.size() % 2 != 0) {
        AppendUtf8(out, kReplacement);
    }
    return out;
}

}  // namespace pointrix
