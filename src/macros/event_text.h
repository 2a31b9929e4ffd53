#pragma once

#include <string>
#include <string_view>

namespace pointrix::macros {

// Row texts of the event list.
std::string PauseRowText(int milliseconds);      // "%d ms"
std::string DownRowText(std::string_view name);  // "↓  " and the name
std::string UpRowText(std::string_view name);    // "↑  " and the name
// The key or button name of a down or up row: its text after the arrow and
// the two spaces.
std::string NameOfRow(std::string_view rowText);

// "LB", "RB", "MB", "Backward", "Forward"; empty for any other value.
std::string ButtonName(int bit);
// The bit of one of those names, any case; 0 when it is none of them.
int ButtonBitFromName(std::string_view name);

struct ChosenButton {
    const char* name = "";
    int bit = 0;
};
// The event editor's button chooser: its item data to a name and bit
// (1 LB, 3 RB, 2 MB, 5 Forward, 6 Backward); bit 0 for other data.
ChosenButton ButtonOfChooserData(int data);

}  // namespace pointrix::macros
