#include <gtest/gtest.h>

#include "platform/text_units.h"

namespace pointrix {
namespace {

TEST(TextUnits, Utf16LengthCountsCodeUnits) {
    const struct {
        std::string text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"Profile 1", 9},
        {"配置", 2},              // BMP: one unit each
        {"\xF0\x9F\x96\xB1", 2},  // U+1F5B1 needs a surrogate pair
        {"a\xFF"
         "b",
         3},              // a broken byte counts as one U+FFFD
        {"\xE4\xB8", 2},  // a cut sequence: each byte one unit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
    }
}

TEST(TextUnits, TruncateKeepsWholeCharacters) {
    const std::string emoji = "\xF0\x9F\x96\xB1";
    EXPECT_EQ(TruncateToUtf16Units("abcdef", 3), "abc");
    EXPECT_EQ(TruncateToUtf16Units("ab" + emoji, 3), "ab");  // the pair is not split
    EXPECT_EQ(TruncateToUtf16Units("ab" + emoji, 4), "ab" + emoji);
    EXPECT_EQ(TruncateToUtf16Units("配置文件", 2), "配置");
    EXPECT_EQ(TruncateToUtf16Units("abc", 0), "");
}

TEST(TextUnits, Utf16LeDecoding) {
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {std::string("A\0B\0", 4), "AB"},
        {std::string("\x4D\x91\x6E\x7F", 4), "配置"},
        {std::string("\x3D\xD8\xB1\xDD", 4), "\xF0\x9F\x96\xB1"},  // surrogate pair
        {std::string("\x3D\xD8"
                     "A\0",
                     4),
         "\xEF\xBF\xBD"
         "A"},                                      // lone high surrogate
        {std::string("A\0B", 3), "A\xEF\xBF\xBD"},  // odd trailing byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16LeToUtf8(c.bytes), c.utf8);
    }
}

TEST(TextUnits, SanitizeReplacesBrokenSequences) {
    EXPECT_EQ(SanitizeUtf8("ok"), "ok");
    EXPECT_EQ(SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong
    EXPECT_EQ(SanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(SanitizeUtf8("配"), "配");
}

}  // namespace
}  // namespace pointrix
