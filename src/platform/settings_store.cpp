/*
 * Keeps named values as text lines in an INI file and reads the file anew for each request.
 * Reading goes through SplitLines, FindEntry and Classify, and the typed readers turn the
 * resulting text into numbers. Changes take the folder lock first, then read, edit the lines and
 * replace the whole file, so that two writers using the lock do not lose each other's values.
 * Comments, blank lines and other sections pass through a change untouched, apart from line
 * endings, which become "\n".
 */
#include "platform/settings_store.h"

#include "platform/file_read.h"
#include "platform/folder_lock.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/replace_file.h"

namespace pointrix {

namespace {

constexpr std::string_view kSection = "settings";
// A settings file is a few lines; anything near this is not ours.
constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;

// Also drops a trailing '\r', but no newline; ValidName and ValidValue use it to detect text that
// would not survive a round trip.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// "a\r\nb" and "a\r\nb\n" both give "a" and "b": a final newline adds no empty line, while blank
// lines in between are kept.
std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// A line's role in the file.
struct LineInfo {
    bool header = false;
    std::string_view section;  // for headers
    bool entry = false;
    std::string_view key;
    std::string_view value;
};

// The views in the result point into raw, so they last only as long as the line they came from.
// Blank lines, comments and lines without '=' come back with both flags false.
LineInfo Classify(std::string_view raw) {
    LineInfo info;
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') {
        return info;
    }
    if (line.front() == '[') {
        const auto close = line.find(']');
        if (close != std::string_view::npos) {
            info.header = true;
            // For "[settings]" the bracket closes at index 9, so 8 characters are taken; text
            // after the bracket is ignored.
            info.section = Trim(line.substr(1, close - 1));
        }
        return info;
    }
    // The first '=' splits the line, so "a=b=c" has the key "a" and the value "b=c".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        return info;
    }
    info.entry = true;
    info.key = Trim(line.substr(0, eq));
    info.value = Trim(line.substr(eq + 1));
    return info;
}

// Index of the first entry named `name` inside our section (entries before
// any header count as ours), or -1.
long FindEntry(const std::vector<std::string>& lines, std::string_view name) {
    bool inSection = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineInfo info = Classify(lines[i]);
        if (info.header) {
            inSection = info.section == kSection;
        } else if (inSection && info.entry && info.key == name) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Refuses names that Classify would read back differently: one starting with '[', ';' or '#' would
// turn into a header or comment, and one holding '=' would be split too early.
bool ValidName(std::string_view name) {
    if (name.empty() || Trim(name) != name || name.front() == '[' || name.front() == ';' ||
        name.front() == '#') {
        return false;
    }
    return name.find_first_of("=\r\n", 0) == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// An empty value passes, and so does '='. Outer blanks are refused because reading would trim
// them, and a line break would start another line.
bool ValidValue(std::string_view value) {
    return Trim(value) == value && value.find_first_of("\r\n") == std::string_view::npos &&
           value.find('\0') == std::string_view::npos;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

SettingsStore SettingsStore::ForProduct(std::string_view caption,
                                        const std::filesystem::path& folderOverride) {
    return SettingsStore(ConfigFolder(caption, folderOverride));
}

// Missing and Unavailable are kept apart so that callers can tell "never set" from "could not
// look". A store without a folder is Unavailable; duplicates of a name yield the first one.
SettingsStore::ReadResult SettingsStore::Read(std::string_view name) const {
    ReadResult result;
    if (folder_.empty()) {
        result.status = ReadStatus::Unavailable;
        return result;
    }
    const FileReadResult file = ReadFileCapped(FilePath(), kMaxSettingsBytes);
    if (file.status == FileReadStatus::Missing) {
        return result;
    }
    if (!file.ok()) {
        result.status = ReadStatus::Unavailable;
        return result;
    }
    const auto lines = SplitLines(file.bytes);
    const long index = FindEntry(lines, name);
    if (index >= 0) {
        result.status = ReadStatus::Value;
        result.value = std::string(Classify(lines[static_cast<std::size_t>(index)]).value);
    }
    return result;
}

// Folds Missing and Unavailable into an empty optional; use Read where the difference matters.
std::optional<std::string> SettingsStore::ReadText(std::string_view name) const {
    ReadResult r = Read(name);
    if (r.status != ReadStatus::Value) {
        return std::nullopt;
    }
    return std::move(r.value);
}

bool SettingsStore::WriteText(std::string_view name, std::string_view value) {
    if (folder_.empty() || !ValidName(name) || !ValidValue(value)) {
        return false;
    }
    if (!CreateFolders(folder_)) {
        return false;
    }
    // Held until the function returns, so reading, editing and replacing form one step for others
    // that take this lock.
    FolderLock lock(folder_);
    if (!lock.Held()) {
        return false;
    }
    const std::filesystem::path file = FilePath();
    const FileReadResult current = ReadFileCapped(file, kMaxSettingsBytes);
    if (current.status != FileReadStatus::Ok && current.status != FileReadStatus::Missing) {
        return false;  // never replace what we could not read
    }
    std::vector<std::string> lines = SplitLines(current.bytes);
    const std::string entry = std::string(name) + "=" + std::string(value);
    const long index = FindEntry(lines, name);
    if (index >= 0) {
        // Changes the first match, the same entry that Read finds; later duplicates stay.
        lines[static_cast<std::size_t>(index)] = entry;
    } else {
        // Append to the end of our section, or start it.
        long sectionEnd = -1;
        // Unlike FindEntry this starts outside the section: a new entry needs a real header above
        // it, even if entries without one come first.
        bool inSection = false;
        bool haveHeader = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const LineInfo info = Classify(lines[i]);
            if (info.header) {
                inSection = info.section == kSection;
                haveHeader = haveHeader || inSection;
            }
            // Remembers the last header or entry, not blanks or comments. With "[settings]",
            // "LCID=1033", "", "[other]" it ends at 1, so the new line goes in at index 2, before
            // the blank.
            if (inSection && (info.header || info.entry)) {
                sectionEnd = static_cast<long>(i);
            }
        }
        if (sectionEnd >= 0) {
            lines.insert(lines.begin() + sectionEnd + 1, entry);
        } else {
            if (!haveHeader) {
                lines.emplace_back("[settings]");
            }
            lines.push_back(entry);
        }
    }
    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += '\n';
    }
    return ReplaceFileContent(file, content);
}

bool SettingsStore::WriteInt(std::string_view name, int64_t value) {
    return WriteText(name, FormatDecimal(value));
}

// Succeeds when the value is absent afterwards, whether or not it was there; the file is rewritten
// only if something was removed.
bool SettingsStore::Remove(std::string_view name) {
    if (folder_.empty()) {
        return false;
    }
    FolderLock lock(folder_);
    const std::filesystem::path file = FilePath();
    const FileReadResult current = ReadFileCapped(file, kMaxSettingsBytes);
    // Asked before the lock result: with no file there is nothing to remove, so a lock that was
    // not obtained does not matter.
    if (current.status == FileReadStatus::Missing) {
        return true;
    }
    if (!current.ok() || !lock.Held()) {
        return false;
    }
    std::vector<std::string> lines = SplitLines(current.bytes);
    bool removed = false;
    // Searches again after each erase because the indexes shift. Every duplicate has to go, or the
    // next one would become the value that Read returns.
    for (long index = FindEntry(lines, name); index >= 0; index = FindEntry(lines, name)) {
        lines.erase(lines.begin() + index);
        removed = true;
    }
    if (!removed) {
        return true;
    }
    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += '\n';
    }
    return ReplaceFileContent(file, content);
}

// Creates the folder only when the value is missing, not when the file is unreadable; whether that
// works does not affect the 0 returned.
int32_t SettingsStore::ReadInt(std::string_view name) {
    const ReadResult r = Read(name);
    if (r.status == ReadStatus::Missing && !folder_.empty()) {
        CreateFolders(folder_);
    }
    return r.status == ReadStatus::Value ? ParseDecimal(r.value) : 0;
}

int32_t SettingsStore::ReadLanguage() {
    return ReadLanguage(Read(kSettingLanguage));
}

int32_t SettingsStore::ReadLanguage(const ReadResult& stored) {
    switch (stored.status) {
        // A file that cannot be read says nothing of the user's choice: the
        // product's own language, not one a reader of it may not know.
        case ReadStatus::Unavailable:
            return kFallbackLanguage;
        case ReadStatus::Missing:
            // 0 stands for "no choice stored yet" and is given only if the folder exists or can be
            // made.
            return CreateFolders(folder_) ? 0 : kFallbackLanguage;
        case ReadStatus::Value:
            return ParseDecimal(stored.value);
    }
    return 0;
}

// Being const, this leaves a missing folder alone, unlike ReadInt.
int32_t SettingsStore::ReadDeviceType() const {
    const ReadResult r = Read(kSettingDeviceType);
    return r.status == ReadStatus::Value ? ParseDecimal(r.value) : 0;
}

}  // namespace pointrix
