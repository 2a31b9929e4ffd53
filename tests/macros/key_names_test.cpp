/*
 * Checks the two-way table between virtual key codes and the names shown for them. Codes are
 * turned into names and back, and the code that comes back must also be known to the device
 * tables, since a key that can be named but not sent would be useless in a macro.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/protocol/key_tables.h"
#include "macros/key_names.h"

namespace pointrix::test {
namespace {

TEST(KeyNames, EveryNamedKeyReadsBackAndReachesTheMouse) {
    int named = 0;
    for (int vk = 1; vk < 256; ++vk) {
        const std::string name = macros::VirtualKeyName(vk);
        if (name.empty()) {
            continue;
        }
        ++named;
        const int back = macros::VirtualKeyFromName(name);
        // Shared names give the code the recorder reports.
        const bool shared = vk == 0x10 || vk == 0x11 || vk == 0x12 || vk == 0xE2;
        if (!shared) {
            EXPECT_EQ(back, vk) << name;
        }
        EXPECT_TRUE(device::VirtualKeyToUsage(back) != 0 ||
                    device::VirtualKeyToModifierBit(back) != 0)
            << name << " has no usage";
    }
    // Unnamed codes are skipped, so without this an empty table would pass.
    EXPECT_GT(named, 100);
}

TEST(KeyNames, LookupIgnoresCaseAndKnowsTheFixedNames) {
    EXPECT_EQ(macros::VirtualKeyFromName("a"), 0x41);
    EXPECT_EQ(macros::VirtualKeyFromName("page up"), 0x21);
    EXPECT_EQ(macros::VirtualKeyFromName("NUM ENTER"), 0x6C);
    EXPECT_EQ(macros::VirtualKeyFromName("Shift"), 0xA0);
    EXPECT_EQ(macros::VirtualKeyFromName("RShift"), 0xA1);
    EXPECT_EQ(macros::VirtualKeyFromName("f24"), 0x87);
    EXPECT_EQ(macros::VirtualKeyFromName("Num 5"), 0x65);
    EXPECT_EQ(macros::VirtualKeyName(0x5B), "Windows");
    EXPECT_EQ(macros::VirtualKeyName(0x89), "\xEF\xBF\xA5");
    // Near misses must give 0 and not the closest key: F24 exists but F25 does not.
    for (const char* unknown : {"", "F25", "Num 10", "Shft", "AA", "\xE2\x86\x93"}) {
        EXPECT_EQ(macros::VirtualKeyFromName(unknown), 0) << unknown;
    }
    EXPECT_EQ(macros::VirtualKeyName(0), "");
    EXPECT_EQ(macros::VirtualKeyName(0xE8), "");
}

}  // namespace
}  // namespace pointrix::test
