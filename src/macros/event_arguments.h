#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macro_types.h"

namespace pointrix::macros {

// Rows from written event arguments: "down:<key>", "up:<key>",
// "bdown:<button>", "bup:<button>", "delay:<ms>" (names and aliases of the
// key-name table for keys a macro can play, buttons LB, RB, MB, Backward,
// Forward, any case; pauses 1 to 10000 ms).
// Stamps start at the low 32 bits of `ticks`, one per row; an up row takes
// the stamp of the last unmatched down row of the same key or button, so the
// editor rewrites the two together. False with `error` naming the first bad
// argument; `rows` is then left empty.
bool RowsFromArguments(const std::vector<std::string>& words, std::uint64_t ticks,
                       std::vector<RecordRow>& rows, std::string& error);

}  // namespace pointrix::macros
