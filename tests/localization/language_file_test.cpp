/*
 * Checks the reader for language files, which hold sections and key=value lines. One sample goes
 * through the parser in several encodings and is compared with a single table of expected texts,
 * so the syntax rules must hold in each of them. The other tests cover the length limit, damaged
 * bytes and lookups by path. The UTF-16 input comes from ToUtf16Le, so a mistake in that helper
 * would look like a parser failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "localization/language_file.h"
#include "platform/text_units.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

using test::TempDir;
using test::WriteFile;

// UTF-8 text to UTF-16 LE bytes (BMP and pairs), for writing fixtures.
std::string ToUtf16Le(const std::string& utf8) {
    // Expects well-formed UTF-8: continuation bytes are read without a check against the end of
    // the string.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = b;
        std::size_t len = 1;
        if (b >= 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else if (b >= 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xC0) {
            cp = b & 0x1F;
            len = 2;
        }
        // Each continuation byte adds six bits. For 配, E9 85 8D, the value grows from 0x9 to 0x245
        // and then to 0x914D.
        for (std::size_t k = 1; k < len; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += len;
        // Writes the low byte first, so 0x914D becomes 4D 91.
        auto unit = [&out](char32_t u) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>((u >> 8) & 0xFF));
        };
        // Code points from 0x10000 up need two units. U+1F5B1 leaves 0xF5B1 after the subtraction,
        // which splits into D83D and DDB1.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// Every key in this sample has a row in kExpected, so change the two together. "[lan]" counts as a
// repeat of "[LAN]" because section names ignore case.
const std::string kSample =
    "; comment line\r\n"
    "[LAN]\r\n"
    "61=Profile\r\n"
    "12 = Exit Pointrix  \r\n"
    ";13=hidden\r\n"
    "   ; 14=indented comment\r\n"
    "61=Second profile word\r\n"
    "17=\"  quoted  \"\r\n"
    "18='x'\r\n"
    "19=\"half\r\n"
    "20=配置文件\r\n"
    "21=a=b;c\r\n"
    "22\r\n"
    "23=\r\n"
    "[Other]\r\n"
    "30=other section\r\n"
    "[lan]\r\n"
    "31=repeated section\r\n";

struct Expectation {
    const char* key;
    // Tells a key with an empty text from one that is not found: 22 has no equals sign and 23 has
    // nothing after it, yet both are present.
    bool present;
    const char* text;
};
const Expectation kExpected[] = {
    {"61", true, "Profile"},  // the first of two wins
    {"12", true, "Exit Pointrix"},
    {"13", false, ""},  // commented out
    {"14", false, ""},
    {"17", true, "  quoted  "},  // one pair of quotes is dropped
    {"18", true, "x"},
    {"19", true, "\"half"},
    {"20", true, "配置文件"},
    {"21", true, "a=b;c"},  // no comments after a value
    {"22", true, ""},
    {"23", true, ""},
    {"30", false, ""},  // another section
    {"31", false, ""},  // a repeated section is not looked at
    {"99", false, ""},
};

void ExpectSample(const ProfileFile& file, const std::string& what) {
    for (const auto& e : kExpected) {
        const auto text = file.Get("LAN", e.key);
        EXPECT_EQ(text.has_value(), e.present) << what << " key " << e.key;
        // Keeps a missing text from being dereferenced; the check above has already recorded the
        // failure.
        if (text && e.present) {
            EXPECT_EQ(*text, e.text) << what << " key " << e.key;
        }
    }
    EXPECT_EQ(file.Get("lan", "61"), "Profile") << what;  // section names ignore case
    // Key 30 is found under its own section, so its absence from LAN is a matter of section and
    // not of a skipped line.
    EXPECT_EQ(file.Get("Other", "30"), "other section") << what;
    EXPECT_FALSE(file.HasSection("Missing"));
}

TEST(LanguageFile, SameTextsInEveryEncoding) {
    const struct {
        const char* name;
        std::string bytes;
    } encodings[] = {
        {"UTF-8", kSample},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + kSample},
        {"UTF-16 LE with BOM", "\xFF\xFE" + ToUtf16Le(kSample)},
        {"UTF-8 with LF only",
         [] {
             std::string s = kSample;
             std::string out;
             for (char c : s) {
                 // Leaves plain LF line ends; the sample itself uses CR LF.
                 if (c != '\r') {
                     out.push_back(c);
                 }
             }
             return out;
         }()},
    };
    for (const auto& e : encodings) {
        ExpectSample(ProfileFile::Parse(e.bytes), e.name);
    }
}

TEST(LanguageFile, UnicodeWithoutBomIsNotUtf16) {
    // Without its byte-order mark a UTF-16 file is just bytes; nothing matches.
    const ProfileFile file = ProfileFile::Parse(ToUtf16Le("[LAN]\n61=Profile\n"));
    // Each ASCII character is followed by a zero byte, so the bytes do not spell the section name.
    EXPECT_FALSE(file.Get("LAN", "61").has_value());
}

TEST(LanguageFile, LongValuesAreCutAt259Units) {
    const struct {
        const char* name;
        std::string value;
        std::string expected;
    } cases[] = {
        {"ASCII", std::string(300, 'a'), std::string(259, 'a')},
        {"exactly 259", std::string(259, 'b'), std::string(259, 'b')},
        {"CJK",
         [] {
             std::string s;
             // This character takes three bytes in UTF-8 but one UTF-16 unit. The limit counts
             // units, so 259 of them, or 777 bytes, remain.
             for (int i = 0; i < 300; ++i)
                 s += "配";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 259; ++i)
                 s += "配";
             return s;
         }()},
        // A pair that would straddle the cut is left out whole.
        {"pair at the cut", std::string(258, 'c') + "\xF0\x9F\x96\xB1", std::string(258, 'c')},
    };
    for (const auto& c : cases) {
        // Both encodings must be cut at the same place, whatever the byte count in the file.
        for (const bool utf16 : {false, true}) {
            const std::string text = "[LAN]\n1=" + c.value + "\n";
            const std::string bytes = utf16 ? "\xFF\xFE" + ToUtf16Le(text) : text;
            const auto got = ProfileFile::Parse(bytes).Get("LAN", "1");
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, c.expected) << c.name << (utf16 ? " UTF-16" : " UTF-8");
            // Less or equal, because the pair case ends at 258: its 258 letters plus two units
            // make 260, and half a pair is not kept.
            EXPECT_LE(Utf16Length(*got), kMaxLanguageTextUnits);
        }
    }
}

TEST(LanguageFile, BrokenBytesBecomeReplacementCharacters) {
    // The explicit length is needed because the text contains a zero byte, where a plain C string
    // would end. The literal is split after \xFF so that the b is not read as part of the hex
    // escape.
    const ProfileFile file =
        ProfileFile::Parse(std::string("[LAN]\n5=a\xFF"
                                       "b\n6=\0z\n",
                                       16));
    // EF BF BD is U+FFFD, the replacement character. The letters on both sides of the bad byte
    // survive.
    EXPECT_EQ(file.Get("LAN", "5"),
              "a\xEF\xBF\xBD"
              "b");
    // Binary noise around does not stop the reader.
    std::string noise;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so 256 steps run through every byte value once, line breaks, brackets and
        // zeros included. The noise starts with 00 83, which is not a byte-order mark.
        noise.push_back(static_cast<char>((i * 131) & 0xFF));
    }
    // The line break in front puts the header at the start of a line, and the one after "seven"
    // ends the value before the noise resumes.
    const ProfileFile noisy = ProfileFile::Parse(noise + "\n[LAN]\n7=seven\n" + noise);
    EXPECT_EQ(noisy.Get("LAN", "7"), "seven");
}

TEST(LanguageFile, LookupReportsMissingFileSectionAndKey) {
    TempDir tmp;
    const auto missing = LookupProfileString(tmp / "none.lan", "LAN", "1");
    // The status describes the file only. A missing section or key still gives Ok, with no text.
    EXPECT_EQ(missing.file, LanguageFileStatus::Missing);
    EXPECT_FALSE(missing.text.has_value());

    ASSERT_TRUE(WriteFile(tmp / "1033.lan", "[Other]\n1=x\n"));
    const auto noSection = LookupProfileString(tmp / "1033.lan", "LAN", "1");
    EXPECT_EQ(noSection.file, LanguageFileStatus::Ok);
    EXPECT_FALSE(noSection.text.has_value());

    ASSERT_TRUE(WriteFile(tmp / "2052.lan", "[LAN]\n1=x\n"));
    EXPECT_FALSE(LookupProfileString(tmp / "2052.lan", "LAN", "2").text.has_value());
    EXPECT_EQ(LookupProfileString(tmp / "2052.lan", "LAN", "1").text, "x");

    // A file beyond the size limit is not read at all.
    ASSERT_TRUE(WriteFile(tmp / "huge.lan", "[LAN]\n1=x\n" + std::string(17u << 20, ';')));
    // The filler is 17 << 20, or 17825792, bytes long. The key stands at the very beginning, so
    // the empty result shows that the file is refused as a whole and not read in part.
    const auto huge = LookupProfileString(tmp / "huge.lan", "LAN", "1");
    EXPECT_EQ(huge.file, LanguageFileStatus::Unreadable);
    EXPECT_FALSE(huge.text.has_value());

    // A folder in place of the file is not a language file.
    std::filesystem::create_directories(tmp / "dir.lan");
    // The path exists, so the status is Unreadable and not Missing.
    EXPECT_EQ(LookupProfileString(tmp / "dir.lan", "LAN", "1").file,
              LanguageFileStatus::Unreadable);
}

}  // namespace
}  // namespace pointrix
