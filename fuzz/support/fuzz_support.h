#pragma once

// What the fuzz targets share: a scratch folder per process, input files and
// the invariant check that stops the run with a message.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pointrix::fuzz {

// A folder of this process's own, on a memory file system when there is one
// (the targets write files every run). Removed at exit.
const std::filesystem::path& WorkDir();

// Writes the bytes to WorkDir()/name and returns the path.
std::filesystem::path WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size);
bool WriteText(const std::filesystem::path& file, std::string_view bytes);

// Aborts (which libFuzzer reports as a crash, with the input saved) when an
// invariant does not hold.
void Check(bool ok, const char* what);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The shipped product folder (data/ of the source tree).
std::filesystem::path ProductDir();

}  // namespace pointrix::fuzz
