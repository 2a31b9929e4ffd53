#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pointrix::update {

struct ZipExtractReport {
    int folders = 0;  // directory entries made
    int files = 0;    // file entries written completely
    int failed = 0;   // entries skipped; none of them leaves a file behind
};

// Bounds of what one archive may unpack to; past them it is refused before a byte is written.
inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{1536} << 20;
inline constexpr std::size_t kMaxArchiveEntries = 10000;

// Unpacks every entry of archive under target. False when the archive cannot be opened or
// holds more than the bounds above; single entries that fail are counted in report and leave
// no file. Entries are written as plain files and folders, never as links, and never outside
// target.
bool ExtractZip(const std::filesystem::path& archive, const std::filesystem::path& target,
                ZipExtractReport* report = nullptr);

enum class ZipFailure {
    kNone,
    kNotZip,          // not a zip archive, or one whose directory is unreadable
    kTooManyEntries,  // more entries than the bound
    kTooLarge,        // the entries to write add up to more than the bound
    kEncrypted,       // an entry to write is encrypted
    kBadCrc,          // an entry's data does not match its CRC
    kCorrupt,         // an entry's data cannot be unpacked
    kDiskFull,
    kWriteFailed,  // any other failure to make a file or folder
};

// A short English description ("encrypted entry", "bad CRC", ...).
const char* ZipFailureText(ZipFailure failure);

struct ZipUnpackRules {
    std::uint64_t maxUnpackedBytes = kMaxUnpackedBytes;  // of the entries written
    std::size_t maxEntries = kMaxArchiveEntries;         // in the archive, written or not
    // When not empty, only entries whose cleaned path is one of these are written.
    std::vector<std::filesystem::path> only;
};

struct ZipUnpack {
    ZipFailure failure = ZipFailure::kNone;
    std::string entry;                           // the entry a failure concerns
    std::vector<std::filesystem::path> written;  // files written, when it succeeded
    bool Succeeded() const { return failure == ZipFailure::kNone; }
};

// All or nothing: the bounds and every entry's encryption flag are checked on the archive's
// directory first; when any entry to write fails, every file and folder this call made is
// removed again. Entries stream through a fixed buffer, so memory does not grow with them.
ZipUnpack UnpackZip(const std::filesystem::path& archive, const std::filesystem::path& target,
                    const ZipUnpackRules& rules = {});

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
