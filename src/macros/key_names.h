#pragma once

#include <string>
#include <string_view>

namespace pointrix::macros {

// Names of Windows virtual-key codes (the stored key form) as the event list
// shows them, from one fixed table; empty for a code the table lacks.
std::string VirtualKeyName(int virtualKey);

// The code of a table name, compared without regard to letter case; 0 when no
// key has that name. Where two codes share a name ("Shift", "Ctrl", "Alt")
// the left-hand key's code is given, as the recorder reports it.
int VirtualKeyFromName(std::string_view name);

}  // namespace pointrix::macros
