#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pointrix {

// Longest text a lookup returns, in UTF-16 units (the lookup buffer held 260
// units with the terminator).
inline constexpr std::size_t kMaxLanguageTextUnits = 259;

// An INI (private profile) file parsed the way the Windows reader treats
// one: sections and keys compared without regard to case, the first section
// of a name and the first key of a name inside it win, blanks around keys and
// values dropped, one pair of matching quotes around a value dropped, lines
// starting with ';' ignored. Text is UTF-16 LE when the file starts with the
// FF FE byte-order mark, otherwise UTF-8 (an UTF-8 BOM is skipped); broken
// sequences become U+FFFD.
class ProfileFile {
  public:
    ProfileFile() = default;
    static ProfileFile Parse(std::string_view bytes);

    // The value, cut to kMaxLanguageTextUnits; nullopt when the section or
    // key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

  private:
    struct NoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Section = std::map<std::string, std::string, NoCaseLess>;
    std::map<std::string, Section, NoCaseLess> sections_;
};

enum class LanguageFileStatus { Ok, Missing, Unreadable };

struct LanguageLookup {
    LanguageFileStatus file = LanguageFileStatus::Missing;
    std::optional<std::string> text;  // nullopt: no such section or key
};

// One text of a file, read through a process-wide cache that is refreshed
// whenever the file changes (path, size, times or inode differ), so an
// edited file takes effect at the next lookup.
LanguageLookup LookupProfileString(const std::filesystem::path& file, std::string_view section,
                                   std::string_view key);

}  // namespace pointrix
