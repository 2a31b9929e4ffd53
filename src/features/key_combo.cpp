/*
 * Converts key combinations between typed text, the KeyCombo of virtual key and modifier mask, and
 * the stored form that holds a key usage. Parsing trims the text, splits it at '+', then takes
 * each part as a modifier word or, in last place, as a key name from the table in key_names.cpp.
 * Formatting goes the other way, with one order of modifiers for the text form and another for the
 * button description. Nothing here keeps state between calls.
 */
#include "key_combo.h"

#include <array>
#include <cctype>
#include <vector>

#include "device/protocol/key_tables.h"
#include "key_names.h"

namespace pointrix::features {

namespace {

// The cast keeps bytes above 0x7F non-negative, since std::isspace is undefined for negative
// values other than EOF. The result is a view into the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

int ModifierOfWord(std::string_view word) {
    const std::string w = Lower(word);
    if (w == "ctrl" || w == "control") {
        return kModifierCtrl;
    }
    if (w == "shift") {
        return kModifierShift;
    }
    if (w == "alt") {
        return kModifierAlt;
    }
    if (w == "win" || w == "windows" || w == "super" || w == "meta") {
        return kModifierWin;
    }
    return 0;
}

// Splits at the '+' separators. A '+' that ends the text belongs to the key
// name ("Num +", "ctrl++"), so it never separates.
std::vector<std::string_view> SplitCombo(std::string_view text) {
    // The parts are views into text and are not trimmed yet. "ctrl++" gives "ctrl" and "+": the
    // first '+' separates, the second ends the text and stays.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '+' || i + 1 == text.size()) {
            continue;
        }
        if (Trim(text.substr(start, i - start)).empty()) {
            // "++" at the end: this '+' is the key itself.
            if (i + 2 == text.size() && text[i + 1] == '+') {
                continue;
            }
        }
        parts.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

std::optional<KeyCombo> ParseKeyCombo(std::string_view text) {
    // Trimming must come before the split, which tests for a '+' at the very end: "Num + " with
    // its trailing space would otherwise break into "Num" and a blank part.
    text = Trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    KeyCombo combo;
    const std::vector<std::string_view> parts = SplitCombo(text);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = Trim(parts[i]);
        if (part.empty()) {
            return std::nullopt;
        }
        const bool last = i + 1 == parts.size();
        // Modifier words are tried before key names, so "shift" sets bit 0x02 and leaves
        // virtualKey 0, while "LShift" is found in the key table as 0xA0.
        if (const int bit = ModifierOfWord(part); bit != 0) {
            if ((combo.modifiers & bit) != 0) {
                return std::nullopt;
            }
            combo.modifiers |= bit;
            continue;
        }
        const std::optional<int> key = VirtualKeyFromName(part);
        if (!key || !last) {
            return std::nullopt;
        }
        combo.virtualKey = *key;
    }
    return combo;
}

std::string FormatKeyCombo(const KeyCombo& combo) {
    static constexpr std::array<std::pair<int, const char*>, 4> kOrder = {
        {{kModifierCtrl, "Ctrl"},
         {kModifierShift, "Shift"},
         {kModifierAlt, "Alt"},
         {kModifierWin, "Win"}}};
    std::string out;
    for (const auto& [bit, word] : kOrder) {
        if ((combo.modifiers & bit) != 0) {
            if (!out.empty()) {
                out += '+';
            }
            out += word;
        }
    }
    if (combo.virtualKey != 0) {
        if (!out.empty()) {
            out += '+';
        }
        out += KeyNameOf(combo.virtualKey);
    }
    return out;
}

std::string DescribeKeyCombo(int modifiers, std::string_view keyName) {
    static constexpr std::array<std::pair<int, const char*>, 4> kOrder = {
        {{kModifierShift, "Shift"},
         {kModifierCtrl, "Ctrl"},
         {kModifierWin, "Win"},
         {kModifierAlt, "Alt"}}};
    std::string mods;
    for (const auto& [bit, word] : kOrder) {
        if ((modifiers & bit) == 0) {
            continue;
        }
        // Modifiers are joined with "+ " but the key with " + ", so mask 0x03 and "F5" give
        // "Shift+ Ctrl + F5".
        if (!mods.empty()) {
            mods += "+ ";
        }
        mods += word;
    }
    if (!mods.empty() && !keyName.empty()) {
        return mods + " + " + std::string(keyName);
    }
    return mods.empty() ? std::string(keyName) : mods;
}

StoredKeyCombo ToStoredKeyCombo(const KeyCombo& combo) {
    StoredKeyCombo stored;
    stored.usage = combo.virtualKey != 0 ? device::VirtualKeyToUsage(combo.virtualKey) : 0;
    stored.modifiers = combo.modifiers;
    return stored;
}

int VirtualKeyForUsage(int usage) {
    // Usage 0 means no key; without this check it would match the first table key whose usage is
    // 0.
    if (usage <= 0) {
        return 0;
    }
    for (const KeyName& key : KeyNames()) {
        if (device::VirtualKeyToUsage(key.virtualKey) == usage) {
            return key.virtualKey;
        }
    }
    return 0;
}

}  // namespace pointrix::features
