#include <gtest/gtest.h>

#include <limits>

#include "platform/number_text.h"

namespace pointrix {
namespace {

TEST(NumberText, DecimalConversion) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"1033", 1033},
        {"  -5", -5},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"1.5", 1},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
    }
}

TEST(NumberText, HexConversionStopsAtTheFirstNonDigit) {
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"1209", 0x1209},
        {"000f", 0xF},
        {"12G4", 0x12},
        {"zz", 0},
        {"", 0},
        {"0x1F", 0x1F},
        {"FFFFFFFFFF", 0xFFFFFFFF},
        {" 1a", 0x1A},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHex(c.text), c.value) << c.text;
    }
}

TEST(NumberText, StrictIntegers) {
    int32_t v = 0;
    EXPECT_TRUE(ParseStrictInt("61", v));
    EXPECT_EQ(v, 61);
    EXPECT_TRUE(ParseStrictInt("-3", v));
    EXPECT_EQ(v, -3);
    for (const char* bad : {"", "abc", "6x", " 6", "+6", "99999999999", "1.0"}) {
        EXPECT_FALSE(ParseStrictInt(bad, v)) << bad;
    }
}

}  // namespace
}  // namespace pointrix
