#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pointrix::update {

// Compares two dotted version texts part by part as decimal numbers (a part's leading
// digits; anything else reads as 0; a missing part as 0). 1: b is newer, -1: a is newer,
// 0: equal, 2: b is newer and the texts have different numbers of parts.
int CompareVersions(std::string_view a, std::string_view b);

// The longest server version text that may become part of a file name or an address.
inline constexpr std::size_t kMaxSafeVersionLength = 32;

// True when text may go into a file name or URL: 1 to 32 characters of [0-9A-Za-z._-].
// Texts from the update server are checked with this before anything uses them.
bool IsSafeVersionText(std::string_view text);

// A version body without the blanks and line ends around it ("1.2.0\n" as
// `echo` writes it on a server is "1.2.0").
std::string_view TrimVersionText(std::string_view text);

}  // namespace pointrix::update
