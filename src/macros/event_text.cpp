/*
 * Converts between macro events and the texts shown for them. Down and up rows are an arrow, two
 * spaces and a name, and NameOfRow takes that prefix off again. Button names and bits are matched
 * through one table in both directions, while the chooser's numbers have a mapping of their own.
 */
#include "event_text.h"

#include <array>

#include "macro_types.h"

namespace pointrix::macros {

namespace {

// Both prefixes are three characters in five bytes. NameOfRow skips exactly three characters, so a
// prefix of another length needs a change there too.
constexpr std::string_view kDownPrefix = "\xE2\x86\x93  ";  // U+2193, two spaces
constexpr std::string_view kUpPrefix = "\xE2\x86\x91  ";    // U+2191, two spaces

struct NamedButton {
    int bit;
    const char* name;
};

constexpr std::array<NamedButton, 5> kButtons = {{
    {kButtonLeft, "LB"},
    {kButtonRight, "RB"},
    {kButtonMiddle, "MB"},
    {kButtonBackward, "Backward"},
    {kButtonForward, "Forward"},
}};

// Ignores case for ASCII letters only, which is enough for the names in kButtons.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string PauseRowText(int milliseconds) {
    return std::to_string(milliseconds) + " ms";
}

std::string DownRowText(std::string_view name) {
    return std::string(kDownPrefix) + std::string(name);
}

std::string UpRowText(std::string_view name) {
    return std::string(kUpPrefix) + std::string(name);
}

std::string NameOfRow(std::string_view rowText) {
    // Three characters, whatever their byte lengths.
    std::size_t pos = 0;
    // Each round steps over one lead byte and the continuation bytes (10xxxxxx) after it. For a
    // down row of LB, pos goes 3, 4, 5 and "LB" remains. A text of three characters or fewer gives
    // an empty name.
    for (int chars = 0; chars < 3 && pos < rowText.size(); ++chars) {
        ++pos;
        while (pos < rowText.size() && (static_cast<unsigned char>(rowText[pos]) & 0xC0) == 0x80) {
            ++pos;
        }
    }
    return std::string(rowText.substr(pos));
}

// Matches one whole value, so 0 or several bits combined give an empty name.
std::string ButtonName(int bit) {
    for (const NamedButton& button : kButtons) {
        if (button.bit == bit) {
            return button.name;
        }
    }
    return {};
}

int ButtonBitFromName(std::string_view name) {
    for (const NamedButton& button : kButtons) {
        if (SameLetters(name, button.name)) {
            return button.bit;
        }
    }
    return 0;
}

// The chooser counts differently from kButtons: 2 is the middle button and 3 the right one, and 4
// has no button. The names repeat the table's spelling, since they are written into row texts.
ChosenButton ButtonOfChooserData(int data) {
    switch (data) {
        case 1:
            return {"LB", kButtonLeft};
        case 3:
            return {"RB", kButtonRight};
        case 2:
            return {"MB", kButtonMiddle};
        case 5:
            return {"Forward", kButtonForward};
        case 6:
            return {"Backward", kButtonBackward};
        default:
            return {};
    }
}

}  // namespace pointrix::macros
