#include <gtest/gtest.h>

#include <string>

#include "update/version_compare.h"

namespace pointrix::update {
namespace {

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(CompareVersions, PartsCompareAsNumbers) {
    const CompareCase cases[] = {
        {"1.0.3", "1.0.10", 1},   // 10 > 3 as numbers, not as text
        {"1.0.3", "1.0.3.1", 2},  // newer with a different number of parts
        {"1.0.3.1", "1.0.3", -1},
        {"1.1", "1.0.9", -1},  // fewer parts but larger: not newer
        {"1.0", "1.0.0", 0},   // missing parts read as 0
        {"1.0", "1.0.0.5", 2},
        {"1.1", "1.0", -1},
        {"1.0.3", "1.0.3", 0},
        {"2.0.0", "1.9.9", -1},
        {"1A5", "1", 0},  // only the leading digits count
        {"1A5", "2", 1},
        {"x.y.z", "0.0.0", 0},  // non-numeric parts read as 0
        {"", "", 0},
        {"1..2", "1.0.2", 0},
        {"1.0", "1.0-beta", 0},
        {"99999999999999999999999", "1", -1},  // saturates instead of wrapping
        {"1", "99999999999999999999999", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(IsSafeVersionText, OnlyPlainShortTexts) {
    const std::pair<std::string, bool> cases[] = {
        {"1.0.10", true},
        {"1_2-beta.C", true},
        {std::string(32, '7'), true},
        {std::string(33, '7'), false},
        {"", false},
        {"../x", false},
        {"..\\x", false},
        {"1.0\n", false},
        {"1 0", false},
        {"1.0%2F", false},
        {"1.0;rm", false},
        {"1.0?a=b", false},
        {"1.0#", false},
        {std::string("1\0"
                     "2",
                     3),
         false},
        {"1.0\xC3\xA9", false},
    };
    for (const auto& [text, safe] : cases) {
        EXPECT_EQ(IsSafeVersionText(text), safe) << text;
    }
}

}  // namespace
}  // namespace pointrix::update
