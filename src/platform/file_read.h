#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pointrix {

// Product and settings files are small; anything larger is refused instead
// of being read into memory.
inline constexpr std::size_t kMaxProductFileBytes = std::size_t{16} << 20;

enum class FileReadStatus { Ok, Missing, TooLarge, Unreadable };

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    bool ok() const { return status == FileReadStatus::Ok; }
};

// Reads a regular file whole, refusing files over maxBytes (and anything
// that is not a regular file, such as a folder or a fifo).
FileReadResult ReadFileCapped(const std::filesystem::path& file,
                              std::size_t maxBytes = kMaxProductFileBytes);

const char* DescribeFileReadStatus(FileReadStatus status);

}  // namespace pointrix
