#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pointrix::update {

struct ZipExtractReport {
    int folders = 0;  // directory entries made
    int files = 0;    // file entries written completely
    int failed = 0;   // entries skipped; none of them leaves a file behind
};

// Unpacks every entry of archive under target. False only when the archive cannot be opened;
// single entries that fail are counted in report and leave no file. Entries are written as
// plain files and folders, never as links, and never outside target.
bool ExtractZip(const std::filesystem::path& archive, const std::filesystem::path& target,
                ZipExtractReport* report = nullptr);

// The entry name with drive letters, leading separators and climbing ".." segments removed
// (both "\" and "/" separate), repeated until none is left.
std::string CleanEntryName(std::string_view name);

// The cleaned name as a path below the target folder: "\" becomes a separator, empty and "."
// parts go. Empty when nothing that names a place inside the folder remains.
std::optional<std::filesystem::path> EntryRelativePath(std::string_view name);

// A DOS date and time word pair (date in the high 16 bits) read as local time.
std::time_t DosDateTimeToTime(std::uint32_t dosDateTime);

struct ExtendedTimes {
    std::optional<std::int64_t> modified;
    std::optional<std::int64_t> accessed;
    std::optional<std::int64_t> created;
};

// The times of an extended-timestamp ("UT") block in an entry's extra field; a block that
// announces more times than it holds gives only those it holds.
ExtendedTimes ReadExtendedTimes(std::string_view extraField);

}  // namespace pointrix::update
