#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pointrix {

// Product, description, language and exchange files are small; anything larger is refused
// instead of being read into memory.
inline constexpr std::size_t kMaxProductFileBytes = std::size_t{4} << 20;

enum class FileReadStatus { Ok, Missing, TooLarge, Unreadable, NotRegular, Link, LinkLoop };

// Whether the last part of the path may be a symbolic link. Files the program keeps in its
// own folders are never links; a path the user names may be.
enum class LinkRule { kFollow, kRefuse };

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    bool ok() const { return status == FileReadStatus::Ok; }
};

// The one way a file named by a path is read: opened without blocking (a fifo cannot hang
// it), refused unless it is a regular file, read whole only up to maxBytes (a file that
// grows past the cap meanwhile is refused too).
FileReadResult ReadFileCapped(const std::filesystem::path& file,
                              std::size_t maxBytes = kMaxProductFileBytes,
                              LinkRule links = LinkRule::kFollow);

// "missing", "too large", "not a regular file", ... to follow "<file> is ".
const char* DescribeFileReadStatus(FileReadStatus status);

}  // namespace pointrix
