#include "update/zip_extract.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"

namespace pointrix::update {

namespace {

constexpr std::size_t kReadChunk = 16384;
constexpr std::uint32_t kDirectoryAttribute = 0x10;
constexpr std::uint32_t kReadOnlyAttribute = 0x01;
constexpr unsigned kHostUnix = 3;

struct UnzipCloser {
    void operator()(void* zip) const { unzClose(static_cast<unzFile>(zip)); }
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

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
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

bool ExtractFile(unzFile zip, const unz_file_info64& info, std::string_view extra,
                 const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    UniqueFd fd = CreateFresh(path);
    bool ok = fd.Valid();
    std::uint64_t written = 0;
    std::vector<char> buffer(kReadChunk);
    while (ok) {
        const int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            ok = WriteAll(fd.Get(), buffer.data(), static_cast<std::size_t>(n));
            written += static_cast<std::uint64_t>(n);
        }
    }
    // The reader checks the CRC only when the data reached the recorded size.
    const bool closedOk = unzCloseCurrentFile(zip) == UNZ_OK;
    ok = ok && closedOk && written == info.uncompressed_size;
    if (ok) {
        ok = ::fchmod(fd.Get(), FileMode(info)) == 0;
        ok = SetTimes(fd.Get(), info, extra) && ok;
    }
    if (fd.Valid()) {
        ok = fd.Reset() && ok;
        if (!ok) {
            std::filesystem::remove(path, ec);
        }
    }
    return ok;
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
    const UnzipArchive zip(unzOpen64(archive.c_str()));
    if (!zip) {
        return false;
    }
    unzFile file = zip.get();
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    std::string name;
    std::string extra;
    for (int rc = unzGoToFirstFile(file); rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ++counts.failed;
            continue;
        }
        name.assign(info.size_filename, '\0');
        extra.assign(info.size_file_extra, '\0');
        if (unzGetCurrentFileInfo64(file, &info, name.data(), static_cast<uLong>(name.size()),
                                    extra.data(), static_cast<uLong>(extra.size()), nullptr,
                                    0) != UNZ_OK) {
            ++counts.failed;
            continue;
        }
        const bool isFolder = (info.external_fa & kDirectoryAttribute) != 0 ||
                              (!name.empty() && IsSeparator(name.back()));
        const std::optional<std::filesystem::path> rel = EntryRelativePath(name);
        if (!rel) {
            // A folder entry that cleans to nothing is the target itself.
            ++(isFolder ? counts.folders : counts.failed);
            continue;
        }
        const std::filesystem::path path = target / *rel;
        if (isFolder) {
            std::filesystem::create_directories(path, ec);
            ++(ec ? counts.failed : counts.folders);
            continue;
        }
        ++(ExtractFile(file, info, extra, path) ? counts.files : counts.failed);
    }
    if (report != nullptr) {
        *report = counts;
    }
    return true;
}

}  // namespace pointrix::update
