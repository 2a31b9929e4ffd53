/*
 * Reads texts out of INI-style language files. LookupProfileString stats the file, looks for a
 * cached parse with the same path and stamp, and on a miss reads the file, has ProfileFile::Parse
 * build the section map and stores the outcome for later calls. The text is then fetched from that
 * parse with Get. The cache is shared by the whole process and touched only under CacheMutex,
 * while reading and parsing run outside the lock. Parses are held by shared pointer to const, so
 * one stays usable after its entry is dropped.
 */
#include "localization/language_file.h"

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_read.h"
#include "platform/text_units.h"
#include "platform/trace.h"

namespace pointrix {

namespace {

// Folds A to Z only, independent of the C locale; bytes of multi-byte UTF-8 characters pass
// through unchanged.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The byte-order mark is removed before conversion, so it cannot end up as part of the first line,
// where it would hide a leading '[' or ';' from the parser.
std::string DecodeText(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        return Utf16LeToUtf8(bytes.substr(2));
    }
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF) {
        bytes.remove_prefix(3);
    }
    return SanitizeUtf8(bytes);
}

}  // namespace

// Orders by the folded bytes, then by length, so "lan" and "LAN" are equal and "LAN" sorts before
// "LANG". Bytes are compared as unsigned to give the same order whether char is signed or not.
// Letters outside ASCII still differ by case.
bool ProfileFile::NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char ca = LowerAscii(a[i]);
        const char cb = LowerAscii(b[i]);
        if (ca != cb) {
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        }
    }
    return a.size() < b.size();
}

ProfileFile ProfileFile::Parse(std::string_view bytes) {
    ProfileFile file;
    const std::string text = DecodeText(bytes);
    std::string_view rest = text;
    Section* current = nullptr;  // nullptr: before any section, or a repeated one
    while (!rest.empty()) {
        // Either character ends a line. A CR LF pair therefore yields one extra empty line, which
        // the check below skips.
        std::size_t end = rest.find_first_of("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        line = Trim(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // The last ']' closes the name, and text after it is ignored: "[LAN] x" has close at
            // 4, so three characters from position 1 give "LAN". Without a ']' the rest of the
            // line is the name.
            const std::size_t close = line.rfind(']');
            std::string name(Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            // std::map does not move its nodes on insertion, so the pointer kept in current stays
            // valid while more sections are added.
            auto [it, inserted] = file.sections_.try_emplace(std::move(name));
            // A later section of the same name is not looked at.
            current = inserted ? &it->second : nullptr;
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        // A line without '=' becomes a key with an empty value, so looking it up finds an empty
        // text and not nullopt.
        const std::size_t eq = line.find('=');
        std::string key(Trim(line.substr(0, eq)));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(eq + 1));
        // Blanks were trimmed before this, so blanks inside the quotes survive. The size check
        // keeps a lone quote character from counting as both ends of a pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        current->try_emplace(std::move(key), value);  // the first one wins
    }
    return file;
}

// The map stores values at full length; the cut is made on the way out, so it applies to what a
// caller receives and not to the parse.
std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(std::string(section));
    if (s == sections_.end()) {
        return std::nullopt;
    }
    const auto k = s->second.find(std::string(key));
    if (k == s->second.end()) {
        return std::nullopt;
    }
    return TruncateToUtf16Units(k->second, kMaxLanguageTextUnits);
}

bool ProfileFile::HasSection(std::string_view section) const {
    return sections_.find(std::string(section)) != sections_.end();
}

namespace {

// Identifies one state of a file on disk. The change time catches an edit that keeps the size and
// puts the modification time back, and the inode catches a file replaced by renaming another over
// it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// The outcome of one read, failures included: parsed is null unless status is Ok.
struct CachedFile {
    std::filesystem::path path;
    FileStamp stamp;
    LanguageFileStatus status = LanguageFileStatus::Missing;
    std::shared_ptr<const ProfileFile> parsed;
};

std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

// A few entries: the current language file and perhaps one being switched to.
std::vector<CachedFile>& Cache() {
    static std::vector<CachedFile> cache;
    return cache;
}

}  // namespace

LanguageLookup LookupProfileString(const std::filesystem::path& file, std::string_view section,
                                   std::string_view key) {
    LanguageLookup result;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        result.file = LanguageFileStatus::Missing;
        return result;
    }
    // The stamp is taken before the content is read. If the file changes in between, the entry
    // carries the older stamp and the next lookup reads it again.
    FileStamp stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};

    std::shared_ptr<const ProfileFile> parsed;
    LanguageFileStatus status = LanguageFileStatus::Missing;
    {
        std::lock_guard lock(CacheMutex());
        for (const auto& entry : Cache()) {
            if (entry.path == file && entry.stamp == stamp) {
                parsed = entry.parsed;
                status = entry.status;
                break;
            }
        }
    }
    // An Unreadable entry found in the cache does not pass this test, so the file is neither read
    // nor warned about again while that entry matches. Missing means no entry matched, or the file
    // vanished between stat and read, and is tried anew.
    if (!parsed && status == LanguageFileStatus::Missing) {
        const FileReadResult read = ReadFileCapped(file);
        if (read.ok()) {
            parsed = std::make_shared<const ProfileFile>(ProfileFile::Parse(read.bytes));
            status = LanguageFileStatus::Ok;
        } else {
            status = read.status == FileReadStatus::Missing ? LanguageFileStatus::Missing
                                                            : LanguageFileStatus::Unreadable;
            if (status == LanguageFileStatus::Unreadable) {
                Trace(TraceLevel::Warning, "language file " + file.string() + " is " +
                                               DescribeFileReadStatus(read.status));
            }
        }
        std::lock_guard lock(CacheMutex());
        auto& cache = Cache();
        // Another thread may have stored the same file while this one was reading; dropping every
        // entry for the path first keeps one per file and also clears an outdated stamp.
        std::erase_if(cache, [&file](const CachedFile& e) { return e.path == file; });
        // New entries go to the back, so the front is the one stored longest ago. Hits do not
        // reorder the list. With four present, one leaves before the fifth is added.
        if (cache.size() >= 4) {
            cache.erase(cache.begin());
        }
        cache.push_back(CachedFile{file, stamp, status, parsed});
    }
    result.file = status;
    if (parsed) {
        result.text = parsed->Get(section, key);
    }
    return result;
}

}  // namespace pointrix
