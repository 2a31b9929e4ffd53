#include <gtest/gtest.h>

#include "device/protocol/frames.h"
#include "device/protocol/macro_encoding.h"
#include "support/device_test_support.h"

namespace pointrix::test {
namespace {

using namespace device;

constexpr int kDelay = 1, kDown = 2, kUp = 3, kButtonDown = 4, kButtonUp = 5;

std::string Entries(const std::vector<MacroEntry>& entries) {
    std::string text;
    for (const auto& e : entries) {
        text += (text.empty() ? "" : " | ") + HexBytes(e);
    }
    return text;
}

TEST(EncodeMacro, KeyDownDelayKeyUp) {
    const std::vector<MacroStep> steps = {{kDown, 0x41}, {kDelay, 50}, {kUp, 0x41}};
    EXPECT_EQ(Entries(EncodeMacro(steps)), "30 32 00 04 | b0 01 00 04");
}

TEST(EncodeMacro, PauseRules) {
    struct Case {
        const char* name;
        std::vector<MacroStep> steps;
        const char* expected;
    };
    const Case cases[] = {
        {"modifier keys give their bit",
         {{kDown, 0xA0}, {kDown, 0x5C}, {kUp, 0x5C}, {kUp, 0xA0}},
         "20 01 00 02 | 20 01 00 80 | a0 01 00 80 | a0 01 00 02"},
        {"buttons give their bits",
         {{kButtonDown, 0x101}, {kButtonUp, 0x01}},
         "10 01 00 01 | 90 01 00 01"},
        {"leading delays go to the first entry's pause",
         {{kDelay, 10}, {kDelay, 20}, {kDown, 0x41}, {kDelay, 5}, {kUp, 0x41}},
         "30 23 00 04 | b0 01 00 04"},
        {"a trailing delay becomes the last pause",
         {{kDown, 0x41}, {kUp, 0x41}, {kDelay, 300}},
         "30 01 00 04 | b0 2c 01 04"},
        {"zero or negative sums are 1 ms",
         {{kDown, 0x41}, {kDelay, -20}, {kUp, 0x41}},
         "30 01 00 04 | b0 01 00 04"},
        {"pauses longer than 16 bits are the longest pause",
         {{kDown, 0x41}, {kDelay, 70000}, {kUp, 0x41}},
         "30 ff ff 04 | b0 01 00 04"},
        {"unknown events settle the pause without an entry",
         {{kDown, 0x41}, {kDelay, 40}, {9, 0}, {kDelay, 60}, {kUp, 0x41}},
         "30 3c 00 04 | b0 01 00 04"},
        {"delays alone are dropped", {{kDelay, 10}, {kDelay, 20}}, ""},
        {"unmapped keys send no key", {{kDown, 0x07}}, "30 01 00 00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Entries(EncodeMacro(c.steps)), c.expected) << c.name;
    }
}

std::vector<MacroEntry> NEntries(std::size_t n) {
    std::vector<MacroEntry> entries;
    for (std::size_t i = 0; i < n; ++i) {
        entries.push_back({0x30, 0x01, 0x00, static_cast<std::uint8_t>(i)});
    }
    return entries;
}

// The payload (button code, then the entries) reassembled from the frames.
std::vector<std::uint8_t> Reassemble(const std::vector<Frame>& frames) {
    std::vector<std::uint8_t> payload;
    for (const auto& f : frames) {
        payload.insert(payload.end(), f.bytes.begin() + 5, f.bytes.begin() + 5 + f.bytes[4]);
    }
    return payload;
}

TEST(MacroFrames, PartBoundaries) {
    struct Case {
        std::size_t entries;
        std::vector<std::pair<int, int>> partAndLength;
    };
    const Case cases[] = {
        {0, {{0x01, 1}}},
        {6, {{0x01, 25}}},
        {7, {{0x02, 27}, {0x12, 2}}},                // 29 bytes
        {13, {{0x02, 27}, {0x12, 26}}},              // 53 bytes
        {20, {{0x03, 27}, {0x13, 27}, {0x23, 27}}},  // 81 bytes: a whole multiple
        {101, {}},                                   // checked below: 15 parts
    };
    for (const auto& c : cases) {
        const auto entries = NEntries(c.entries);
        const auto frames = BuildMacroFrames(3, entries);
        if (!c.partAndLength.empty()) {
            ASSERT_EQ(frames.size(), c.partAndLength.size()) << c.entries << " entries";
            for (std::size_t i = 0; i < frames.size(); ++i) {
                EXPECT_EQ(frames[i].bytes[3], c.partAndLength[i].first) << c.entries;
                EXPECT_EQ(frames[i].bytes[4], c.partAndLength[i].second) << c.entries;
            }
        }
        for (const auto& f : frames) {
            EXPECT_EQ(f.length, 33u);
            EXPECT_EQ(f.bytes[1], 0x08);
            EXPECT_EQ(f.bytes[32], FrameChecksum(f.View()));
        }
        const auto payload = Reassemble(frames);
        ASSERT_EQ(payload.size(), 4 * c.entries + 1);
        EXPECT_EQ(payload[0], 3);
        for (std::size_t i = 0; i < c.entries; ++i) {
            EXPECT_EQ(payload[1 + 4 * i + 3], static_cast<std::uint8_t>(i));
        }
    }
    const auto longest = BuildMacroFrames(3, NEntries(101));
    ASSERT_EQ(longest.size(), 15u);
    EXPECT_EQ(longest.back().bytes[3], 0xEF);
    EXPECT_EQ(longest.back().bytes[4], 405 - 14 * 27);
}

TEST(MacroFrames, TooManyEntriesForThePartByte) {
    EXPECT_TRUE(BuildMacroFrames(3, NEntries(102)).empty());
}

}  // namespace
}  // namespace pointrix::test
