#include "update/version_compare.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace pointrix::update {

namespace {

std::vector<std::string_view> SplitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

// The part's leading decimal digits; saturates instead of overflowing.
std::uint64_t LeadingNumber(std::string_view part) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') {
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
    const auto partsA = SplitAtDots(a);
    const auto partsB = SplitAtDots(b);
    // Texts of different lengths compare with the missing parts as 0: taking
    // any length difference as "newer" would offer 1.0.9 to a user of 1.1.
    // A newer one of a different length still gives 2, as callers expect.
    const bool sameLength = partsA.size() == partsB.size();
    const std::size_t count = std::max(partsA.size(), partsB.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t x = i < partsA.size() ? LeadingNumber(partsA[i]) : 0;
        const std::uint64_t y = i < partsB.size() ? LeadingNumber(partsB[i]) : 0;
        if (x > y) {
            return -1;
        }
        if (x < y) {
            return sameLength ? 1 : 2;
        }
    }
    return 0;
}

bool IsSafeVersionText(std::string_view text) {
    if (text.empty() || text.size() > kMaxSafeVersionLength) {
        return false;
    }
    for (const char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z') || c == '.' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string_view TrimVersionText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace pointrix::update
