/*
 * Turns button assignments into three-byte codes and lays them out in a 64-byte block.
 * EncodeButtonFunction picks a helper by the row's type; the first byte of a code gives the class
 * of function and the other two its value. BuildButtonBlock first fills the block with factory
 * codes, then writes the assignments over them. A helper that returns nullopt therefore leaves the
 * button as it was, while one that returns ClassOnly replaces it with a bare class byte. Nothing
 * here keeps state between calls.
 */
#include "button_codes.h"

#include "key_tables.h"

namespace pointrix::device {

namespace {

constexpr std::uint8_t Low(int v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
constexpr std::uint8_t High(int v) {
    return static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// The usage is split low byte first, so 0x0183 becomes 80 83 01.
ButtonBytes Consumer(int usage) {
    return {0x80, Low(usage), High(usage)};
}

// Types whose first byte is set even when the value is unknown.
ButtonBytes ClassOnly(std::uint8_t cls) {
    return {cls, 0x00, 0x00};
}

// The values do not follow the bit order of the second byte: 2 gives 0x04 and 3 gives 0x02, and
// likewise 5 gives 0x10 and 6 gives 0x08. Values 4, 7 and 8 also leave class 0x10 for 0x30 and
// 0x20, so the bytes cannot be computed from the value.
ButtonBytes MouseFunction(int value) {
    switch (value) {
        case 1:
            return {0x10, 0x01, 0x00};
        case 2:
            return {0x10, 0x04, 0x00};
        case 3:
            return {0x10, 0x02, 0x00};
        case 4:
            return {0x30, 0x32, 0x03};
        case 5:
            return {0x10, 0x10, 0x00};
        case 6:
            return {0x10, 0x08, 0x00};
        case 7:
            return {0x20, 0x01, 0x00};
        case 8:
            return {0x20, 0xFF, 0x00};
        case 9:
            return {0x10, 0x00, 0xF5};
        case 10:
            return {0x10, 0x00, 0xF6};
        default:
            return ClassOnly(0x10);
    }
}

// An ordinary key sends the modifier mask in the second byte and the usage in the third. With
// usage 0x06 and modifiers 0x01 the result is 70 01 06.
ButtonBytes KeyFunction(int usage, int modifiers) {
    if (IsModifierUsage(usage)) {
        // A modifier key has a bit in the mask instead of a usage of its own. Pressed alone, its
        // bit takes the mask position; combined with other modifiers, the mask keeps that position
        // and the bit moves to the third byte.
        const auto bit = Low(VirtualKeyToModifierBit(usage));
        if (modifiers == 0) {
            return {0x70, bit, 0x00};
        }
        return {0x70, Low(modifiers), bit};
    }
    return {0x70, Low(modifiers), Low(usage)};
}

ButtonBytes MediaFunction(int value) {
    constexpr std::array<int, 8> kUsages = {0x0183, 0x00CD, 0x00B7, 0x00B6,
                                            0x00B5, 0x00E9, 0x00EA, 0x00E2};
    // Values count from 1 and the table from 0, so this range check must come before the lookup.
    // Value 6 reads entry 5, 0x00E9, and gives 80 E9 00.
    if (value >= 1 && value <= 8) {
        return Consumer(kUsages[static_cast<std::size_t>(value - 1)]);
    }
    return ClassOnly(0x80);
}

// The second byte combines the button's own code with a flag for the play mode, and the third
// holds a repeat count that only the default case fills. Button code 3 with a play type outside 1
// to 3 and playTimes 5 gives 90 23 05. Without a macro the result is nullopt, so the button keeps
// its bytes.
std::optional<ButtonBytes> MacroFunction(const ButtonRow& row) {
    if (!row.macro) {
        return std::nullopt;
    }
    std::uint8_t flag = 0;
    std::uint8_t count = 0;
    switch (row.macro->playType) {
        case 1:
        case 3:
            flag = 0x10;
            break;
        case 2:
            flag = 0x40;
            break;
        default:
            // With no positive repeat count, flag and count both stay 0 and the second byte is the
            // plain button code.
            if (row.macro->playTimes > 0) {
                flag = 0x20;
                count = Low(row.macro->playTimes);
            }
            break;
    }
    return ButtonBytes{0x90, static_cast<std::uint8_t>(Low(row.buttonCode) | flag), count};
}

ButtonBytes DpiFunction(int value) {
    switch (value) {
        case 1:
            return {0x40, 0x02, 0x00};
        case 2:
            return {0x40, 0x03, 0x00};
        case 3:
            return {0x40, 0x01, 0x00};
        default:
            return ClassOnly(0x40);
    }
}

std::optional<ButtonBytes> DeviceFunction(int value) {
    switch (value) {
        case 1:
            return ButtonBytes{0x60, 0x04, 0x00};
        case 2:
            return ButtonBytes{0x60, 0x01, 0x00};
        // Unlike the mouse, media and DPI helpers, an unknown value here gives no bytes at all, so
        // the button keeps what the block already holds.
        default:
            return std::nullopt;
    }
}

ButtonBytes SystemFunction(int value) {
    constexpr std::array<int, 6> kUsages = {0x006F, 0x0070, 0x0192, 0x0194, 0x0223, 0x018A};
    // Values 1 to 6 are consumer usages looked up as in MediaFunction. Values 7 to 11 are fixed
    // key combinations in the layout KeyFunction produces: 0x70, modifier mask, usage.
    if (value >= 1 && value <= 6) {
        return Consumer(kUsages[static_cast<std::size_t>(value - 1)]);
    }
    switch (value) {
        case 7:
            return {0x70, 0x08, 0x07};
        case 8:
            return {0x70, 0x08, 0x2B};
        case 9:
            return {0x70, 0x01, 0x06};
        case 10:
            return {0x70, 0x01, 0x19};
        case 11:
            return {0x70, 0x01, 0x1B};
        default:
            return ClassOnly(0x80);
    }
}

}  // namespace

// Button codes count from 0 and have their own order, separate from the values MouseFunction
// takes: code 1 has the bytes of mouse value 3. Code 5 equals DPI value 3, and codes outside 0 to
// 5 give three zero bytes.
ButtonBytes FactoryButtonBytes(int buttonCode) {
    switch (buttonCode) {
        case 0:
            return {0x10, 0x01, 0x00};
        case 1:
            return {0x10, 0x02, 0x00};
        case 2:
            return {0x10, 0x04, 0x00};
        case 3:
            return {0x10, 0x08, 0x00};
        case 4:
            return {0x10, 0x10, 0x00};
        case 5:
            return {0x40, 0x01, 0x00};
        default:
            return {0x00, 0x00, 0x00};
    }
}

// The meaning of value and value2 depends on the type. For type 2 value2 is the modifier mask, for
// type 7 both are sent as low bytes, and type 9 ignores them.
std::optional<ButtonBytes> EncodeButtonFunction(const ButtonRow& row) {
    switch (row.type) {
        case 1:
            return MouseFunction(row.value);
        case 2:
            return KeyFunction(row.value, row.value2);
        case 3:
            return MediaFunction(row.value);
        case 4:
            return MacroFunction(row);
        case 5:
            return DpiFunction(row.value);
        case 6:
            return DeviceFunction(row.value);
        case 7:
            return ButtonBytes{0x30, Low(row.value), Low(row.value2)};
        case 8:
            return SystemFunction(row.value);
        case 9:
            return ButtonBytes{0x60, 0x00, 0x00};
        default:
            return std::nullopt;
    }
}

std::array<std::uint8_t, 64> BuildButtonBlock(std::span<const ButtonRow> rows) {
    std::array<std::uint8_t, 64> block{};
    constexpr int kFirst = 5;
    // The condition tests the last byte of each triple, so k runs from 0 to 18 and the final
    // triple ends at byte 61. Bytes 0 to 4, 62 and 63 stay zero.
    for (int k = 0; kFirst + 3 * k + 2 < static_cast<int>(block.size()); ++k) {
        const auto bytes = FactoryButtonBytes(k);
        for (int j = 0; j < 3; ++j) {
            block[static_cast<std::size_t>(kFirst) + 3 * static_cast<std::size_t>(k) +
                  static_cast<std::size_t>(j)] = bytes[static_cast<std::size_t>(j)];
        }
    }
    // Rows are applied in order, so when two rows with usable bytes share a button code, the later
    // one wins. This loop has to follow the factory fill, which would otherwise erase the
    // assignments.
    for (const auto& row : rows) {
        // Codes that would place bytes outside the block are skipped.
        if (row.buttonCode < 0 ||
            kFirst + 3 * row.buttonCode + 2 >= static_cast<int>(block.size())) {
            continue;
        }
        const auto bytes = EncodeButtonFunction(row);
        if (!bytes) {
            continue;
        }
        for (int j = 0; j < 3; ++j) {
            block[static_cast<std::size_t>(kFirst) + 3 * static_cast<std::size_t>(row.buttonCode) +
                  static_cast<std::size_t>(j)] = (*bytes)[static_cast<std::size_t>(j)];
        }
    }
    return block;
}

}  // namespace pointrix::device
