// POSIX file writing shared by every part that keeps a file.
#pragma once

#include <filesystem>
#include <string_view>

namespace pointrix {

// Writes every byte, going on after interruptions; false on the first failure.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);
// WriteAll for a caller that tells a full disk from other faults: 0 when
// every byte was written, else the errno of the write that failed.
[[nodiscard]] int WriteAllOrErrno(int fd, std::string_view bytes);

// Puts `bytes` under `target`: written and flushed to a new file beside it
// first, then renamed over it, so the chosen name holds either its old content
// or the whole new one, never a torn file. False (and no temp file left
// behind) when any step fails.
[[nodiscard]] bool ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes);

}  // namespace pointrix
