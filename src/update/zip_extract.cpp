#include "update/zip_extract.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/library_functions.h"
#include "platform/replace_file.h"
#include "platform/trace.h"
#include "platform/unique_fd.h"

namespace pointrix::update {

namespace {

// libminizip, opened on the first archive, so that commands without one start without it and zlib.
#define POINTRIX_MINIZIP_FUNCTIONS(X)                \
    X(Close, unzClose)                               \
    X(CloseCurrentFile, unzCloseCurrentFile)         \
    X(GetCurrentFileInfo64, unzGetCurrentFileInfo64) \
    X(GoToFirstFile, unzGoToFirstFile)               \
    X(GoToNextFile, unzGoToNextFile)                 \
    X(Open64, unzOpen64)                             \
    X(OpenCurrentFile, unzOpenCurrentFile)           \
    X(ReadCurrentFile, unzReadCurrentFile)

POINTRIX_LIBRARY_FUNCTIONS(MinizipFunctions, POINTRIX_MINIZIP_FUNCTIONS);

const MinizipFunctions& Minizip() {
    static const MinizipFunctions functions =
        MinizipFunctions::Load("libminizip.so.1", "the zip library", LoadFailure::kTraced);
    return functions;
}

constexpr std::size_t kReadChunk = 16384;
constexpr std::uint32_t kDirectoryAttribute = 0x10;
constexpr std::uint32_t kReadOnlyAttribute = 0x01;
constexpr unsigned kHostUnix = 3;
constexpr uLong kEncryptedFlag = 0x0001;

struct UnzipCloser {
    void operator()(void* zip) const { Minizip().Close(static_cast<unzFile>(zip)); }
};
using UnzipArchive = std::unique_ptr<void, UnzipCloser>;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Position just after the first climbing ".." segment, or npos.
std::size_t AfterClimb(std::string_view name) {
    if (name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsSeparator(name[2])) {
        return 3;
    }
    for (std::size_t i = 0; i + 4 <= name.size(); ++i) {
        if (IsSeparator(name[i]) && name[i + 1] == '.' && name[i + 2] == '.' &&
            IsSeparator(name[i + 3])) {
            return i + 4;
        }
    }
    return std::string_view::npos;
}

ZipFailure WriteFailure(int error) {
    return error == ENOSPC || error == EDQUOT ? ZipFailure::kDiskFull : ZipFailure::kWriteFailed;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::int32_t Le32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
}

mode_t FileMode(const unz_file_info64& info) {
    mode_t mode = 0644;
    const auto unixMode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFF);
    if ((info.version >> 8) == kHostUnix && unixMode != 0) {
        // Only the permission bits: a link or device type in the entry is not honoured.
        mode = unixMode & 0755;
    }
    if ((info.external_fa & kReadOnlyAttribute) != 0) {
        mode &= ~static_cast<mode_t>(0222);
    }
    return mode | S_IRUSR;
}

bool SetTimes(int fd, const unz_file_info64& info, std::string_view extra) {
    const std::time_t dos = DosDateTimeToTime(static_cast<std::uint32_t>(info.dosDate));
    const ExtendedTimes ext = ReadExtendedTimes(extra);
    // Creation time has no settable counterpart here; access and modification do.
    std::array<timespec, 2> times{};
    times[0].tv_sec = static_cast<time_t>(ext.accessed.value_or(dos));
    times[1].tv_sec = static_cast<time_t>(ext.modified.value_or(dos));
    return ::futimens(fd, times.data()) == 0;
}

// Replaces whatever is at path (a file or a link, never a folder) with a new empty file.
UniqueFd CreateFresh(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        std::filesystem::remove(path, ec);
    }
    return UniqueFd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

// Makes path's missing folders one by one, adding each one made to made.
bool MakeFolders(const std::filesystem::path& path, std::vector<std::filesystem::path>* made) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return true;
    }
    if (path.has_parent_path() && path.parent_path() != path &&
        !MakeFolders(path.parent_path(), made)) {
        return false;
    }
    if (!std::filesystem::create_directory(path, ec) && !std::filesystem::is_directory(path)) {
        return false;
    }
    if (made != nullptr) {
        made->push_back(path);
    }
    return true;
}

ZipFailure ExtractFile(unzFile zip, const unz_file_info64& info, std::string_view extra,
                       const std::filesystem::path& path,
                       std::vector<std::filesystem::path>* madeFolders) {
    if (!MakeFolders(path.parent_path(), madeFolders)) {
        return WriteFailure(errno);
    }
    if (Minizip().OpenCurrentFile(zip) != UNZ_OK) {
        return ZipFailure::kCorrupt;
    }
    UniqueFd fd = CreateFresh(path);
    ZipFailure failure = fd.Valid() ? ZipFailure::kNone : WriteFailure(errno);
    std::uint64_t written = 0;
    std::array<char, kReadChunk> buffer;
    while (failure == ZipFailure::kNone) {
        const int n =
            Minizip().ReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            failure = n == UNZ_CRCERROR ? ZipFailure::kBadCrc : ZipFailure::kCorrupt;
        } else if (n == 0) {
            break;
        } else if (const int error = WriteAllOrErrno(
                       fd.Get(), std::string_view(buffer.data(), static_cast<std::size_t>(n)));
                   error != 0) {
            failure = WriteFailure(error);
        } else {
            written += static_cast<std::uint64_t>(n);
        }
    }
    // The reader checks the CRC only when the data reached the recorded size.
    const int closed = Minizip().CloseCurrentFile(zip);
    if (failure == ZipFailure::kNone && closed != UNZ_OK) {
        failure = closed == UNZ_CRCERROR ? ZipFailure::kBadCrc : ZipFailure::kCorrupt;
    }
    if (failure == ZipFailure::kNone && written != info.uncompressed_size) {
        failure = ZipFailure::kCorrupt;
    }
    if (failure == ZipFailure::kNone &&
        (::fchmod(fd.Get(), FileMode(info)) != 0 || !SetTimes(fd.Get(), info, extra))) {
        failure = ZipFailure::kWriteFailed;
    }
    if (fd.Valid()) {
        if (!fd.Reset() && failure == ZipFailure::kNone) {
            failure = WriteFailure(errno);
        }
        if (failure != ZipFailure::kNone) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
    return failure;
}

struct EntryHeader {
    unz_file_info64 info{};
    std::string name;
    std::string extra;
    bool isFolder = false;
    std::optional<std::filesystem::path> rel;
};

bool ReadEntryHeader(unzFile file, EntryHeader& entry) {
    if (Minizip().GetCurrentFileInfo64(file, &entry.info, nullptr, 0, nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        return false;
    }
    entry.name.assign(entry.info.size_filename, '\0');
    entry.extra.assign(entry.info.size_file_extra, '\0');
    if (Minizip().GetCurrentFileInfo64(
            file, &entry.info, entry.name.data(), static_cast<uLong>(entry.name.size()),
            entry.extra.data(), static_cast<uLong>(entry.extra.size()), nullptr, 0) != UNZ_OK) {
        return false;
    }
    entry.isFolder = (entry.info.external_fa & kDirectoryAttribute) != 0 ||
                     (!entry.name.empty() && IsSeparator(entry.name.back()));
    entry.rel = EntryRelativePath(entry.name);
    return true;
}

bool Wanted(const EntryHeader& entry, const ZipUnpackRules& rules) {
    if (!entry.rel) {
        return false;
    }
    if (rules.only.empty()) {
        return true;
    }
    return !entry.isFolder &&
           std::find(rules.only.begin(), rules.only.end(), *entry.rel) != rules.only.end();
}

// The directory pass: bounds and encryption, before anything is written.
ZipUnpack CheckDirectory(unzFile file, const ZipUnpackRules& rules) {
    ZipUnpack result;
    std::uint64_t total = 0;
    std::size_t entries = 0;
    EntryHeader entry;
    int rc = Minizip().GoToFirstFile(file);
    for (; rc == UNZ_OK; rc = Minizip().GoToNextFile(file)) {
        if (++entries > rules.maxEntries) {
            result.failure = ZipFailure::kTooManyEntries;
            return result;
        }
        if (!ReadEntryHeader(file, entry)) {
            result.failure = ZipFailure::kNotZip;
            return result;
        }
        if (entry.isFolder || !Wanted(entry, rules)) {
            continue;
        }
        if ((entry.info.flag & kEncryptedFlag) != 0) {
            result.failure = ZipFailure::kEncrypted;
            result.entry = entry.name;
            return result;
        }
        total += entry.info.uncompressed_size;
        if (total > rules.maxUnpackedBytes ||
            entry.info.uncompressed_size > rules.maxUnpackedBytes) {
            result.failure = ZipFailure::kTooLarge;
            result.entry = entry.name;
            return result;
        }
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE && rc != UNZ_OK) {
        result.failure = ZipFailure::kNotZip;
    }
    return result;
}

}  // namespace

std::string CleanEntryName(std::string_view input) {
    std::string name(input);
    for (;;) {
        if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) &&
            name[1] == ':') {
            name.erase(0, 2);
        } else if (!name.empty() && IsSeparator(name[0])) {
            name.erase(0, 1);
        } else if (const std::size_t after = AfterClimb(name); after != std::string::npos) {
            name.erase(0, after);
        } else {
            return name;
        }
    }
}

std::optional<std::filesystem::path> EntryRelativePath(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string cleaned = CleanEntryName(name);
    std::filesystem::path rel;
    std::size_t start = 0;
    while (start <= cleaned.size()) {
        std::size_t end = start;
        while (end < cleaned.size() && !IsSeparator(cleaned[end])) {
            ++end;
        }
        const std::string_view part = std::string_view(cleaned).substr(start, end - start);
        if (part == "..") {
            return std::nullopt;  // a name that ends in ".." points at a parent
        }
        if (!part.empty() && part != ".") {
            rel /= std::string(part);
        }
        start = end + 1;
    }
    if (rel.empty()) {
        return std::nullopt;
    }
    return rel;
}

std::time_t DosDateTimeToTime(std::uint32_t dosDateTime) {
    const std::uint32_t date = dosDateTime >> 16;
    const std::uint32_t time = dosDateTime & 0xFFFF;
    std::tm tm{};
    tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 1980 - 1900;
    tm.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    tm.tm_mday = static_cast<int>(date & 0x1F);
    tm.tm_hour = static_cast<int>((time >> 11) & 0x1F);
    tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
    tm.tm_sec = static_cast<int>(2 * (time & 0x1F));
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

ExtendedTimes ReadExtendedTimes(std::string_view extra) {
    ExtendedTimes times;
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t id = Le16(extra, at);
        const std::uint16_t size = Le16(extra, at + 2);
        const std::size_t data = at + 4;
        if (data + size > extra.size()) {
            break;
        }
        if (id == 0x5455 && size >= 1) {
            const auto flags = static_cast<unsigned char>(extra[data]);
            std::size_t pos = data + 1;
            const std::size_t end = data + size;
            std::optional<std::int64_t>* slots[] = {&times.modified, &times.accessed,
                                                    &times.created};
            for (int bit = 0; bit < 3; ++bit) {
                if ((flags & (1u << bit)) == 0) {
                    continue;
                }
                if (pos + 4 > end) {
                    break;
                }
                *slots[bit] = Le32(extra, pos);
                pos += 4;
            }
            return times;
        }
        at = data + size;
    }
    return times;
}

bool ExtractZip(const std::filesystem::path& archive, const std::filesystem::path& target,
                ZipExtractReport* report) {
    ZipExtractReport counts;
    const UnzipArchive zip(Minizip().error.empty() ? Minizip().Open64(archive.c_str()) : nullptr);
    if (!zip) {
        return false;
    }
    unzFile file = zip.get();
    const ZipUnpackRules bounds;
    if (const ZipUnpack checked = CheckDirectory(file, bounds);
        checked.failure == ZipFailure::kTooManyEntries ||
        checked.failure == ZipFailure::kTooLarge) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    EntryHeader entry;
    for (int rc = Minizip().GoToFirstFile(file); rc == UNZ_OK; rc = Minizip().GoToNextFile(file)) {
        if (!ReadEntryHeader(file, entry)) {
            ++counts.failed;
            continue;
        }
        if (!entry.rel) {
            // A folder entry that cleans to nothing is the target itself.
            ++(entry.isFolder ? counts.folders : counts.failed);
            continue;
        }
        const std::filesystem::path path = target / *entry.rel;
        if (entry.isFolder) {
            std::filesystem::create_directories(path, ec);
            ++(ec ? counts.failed : counts.folders);
            continue;
        }
        const bool ok =
            ExtractFile(file, entry.info, entry.extra, path, nullptr) == ZipFailure::kNone;
        ++(ok ? counts.files : counts.failed);
    }
    if (report != nullptr) {
        *report = counts;
    }
    return true;
}

const char* ZipFailureText(ZipFailure failure) {
    switch (failure) {
        case ZipFailure::kNone:
            return "unpacked";
        case ZipFailure::kNotZip:
            return "not a zip archive";
        case ZipFailure::kTooManyEntries:
            return "the archive holds too many entries";
        case ZipFailure::kTooLarge:
            return "the archive unpacks to more than the size limit";
        case ZipFailure::kEncrypted:
            return "encrypted entry";
        case ZipFailure::kBadCrc:
            return "bad CRC";
        case ZipFailure::kCorrupt:
            return "damaged entry data";
        case ZipFailure::kDiskFull:
            return "disk full";
        case ZipFailure::kWriteFailed:
            return "an entry cannot be written";
    }
    return "unknown failure";
}

ZipUnpack UnpackZip(const std::filesystem::path& archive, const std::filesystem::path& target,
                    const ZipUnpackRules& rules) {
    ZipUnpack result;
    const UnzipArchive zip(Minizip().error.empty() ? Minizip().Open64(archive.c_str()) : nullptr);
    if (!zip) {
        result.failure = ZipFailure::kNotZip;
        return result;
    }
    unzFile file = zip.get();
    result = CheckDirectory(file, rules);
    if (!result.Succeeded()) {
        return result;
    }
    std::vector<std::filesystem::path> madeFolders;
    auto undo = [&] {
        std::error_code ec;
        for (const auto& f : result.written) {
            std::filesystem::remove(f, ec);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) {
            std::filesystem::remove(*it, ec);  // only when empty
        }
        result.written.clear();
    };
    if (!MakeFolders(target, &madeFolders)) {
        result.failure = WriteFailure(errno);
        return result;
    }
    // Entries checked above are counted again here: the directory may list an entry twice.
    std::uint64_t total = 0;
    EntryHeader entry;
    for (int rc = Minizip().GoToFirstFile(file); rc == UNZ_OK; rc = Minizip().GoToNextFile(file)) {
        if (!ReadEntryHeader(file, entry)) {
            result.failure = ZipFailure::kNotZip;
            break;
        }
        if (!Wanted(entry, rules)) {
            continue;
        }
        const std::filesystem::path path = target / *entry.rel;
        if (entry.isFolder) {
            if (!MakeFolders(path, &madeFolders)) {
                result.failure = WriteFailure(errno);
                result.entry = entry.name;
                break;
            }
            continue;
        }
        total += entry.info.uncompressed_size;
        if (total > rules.maxUnpackedBytes) {
            result.failure = ZipFailure::kTooLarge;
            result.entry = entry.name;
            break;
        }
        result.failure = ExtractFile(file, entry.info, entry.extra, path, &madeFolders);
        if (!result.Succeeded()) {
            result.entry = entry.name;
            break;
        }
        if (std::find(result.written.begin(), result.written.end(), path) == result.written.end()) {
            result.written.push_back(path);
        }
    }
    if (!result.Succeeded()) {
        undo();
    }
    return result;
}

}  // namespace pointrix::update
