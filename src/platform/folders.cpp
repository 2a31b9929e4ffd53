/*
 * Works out the folders for the product's files, the user's configuration and the user's data, and
 * creates folder paths on request. A non-empty override is returned unchanged; otherwise a user
 * folder joins an XDG base, or its default below the home folder, with the caption turned into a
 * folder name. Working out a path creates nothing on disk; CreateFolders is the separate step for
 * that.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace pointrix {

namespace {

// The program never changes its own environment, so reading it is safe.
std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe)
    if (home != nullptr && *home != '\0') {
        return home;
    }
    // The strings of entry point into buf, so pw_dir has to be copied into the returned path while
    // buf still lives.
    std::vector<char> buf(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir == '/') {
        return found->pw_dir;
    }
    return "/";
}

// An unset, empty or relative variable falls back to homeRelative below the home folder.
std::filesystem::path XdgFolder(const char* var, const char* homeRelative) {
    const char* v = std::getenv(var);  // NOLINT(concurrency-mt-unsafe)
    // The XDG rules ignore relative values.
    if (v != nullptr && *v == '/') {
        return v;
    }
    return HomeFolder() / homeRelative;
}

bool IsFolder(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::filesystem::path ProductDirFor(const std::filesystem::path& moduleDir) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(moduleDir / "config.xml", ec)) {
        return moduleDir;
    }
    // Resolved as text, without touching the disk: /usr/bin gives /usr/share/pointrix.
    return (moduleDir / ".." / "share" / "pointrix").lexically_normal();
}

std::filesystem::path ProductDir(const std::filesystem::path& override) {
    if (!override.empty()) {
        return override;
    }
    return ProductDirFor(ModuleDir());
}

std::string CaptionFolderName(std::string_view caption) {
    std::string name;
    for (char c : caption) {
        name.push_back((c == '/' || c == '\0') ? '_' : c);
    }
    // "." and ".." contain nothing to replace, yet would lead to the base folder itself or its
    // parent.
    if (name.empty() || name == "." || name == "..") {
        return "pointrix";
    }
    return name;
}

std::filesystem::path ConfigFolder(std::string_view caption,
                                   const std::filesystem::path& override) {
    if (!override.empty()) {
        return override;
    }
    return XdgFolder("XDG_CONFIG_HOME", ".config") / CaptionFolderName(caption);
}

std::filesystem::path DataFolder(std::string_view caption, const std::filesystem::path& override) {
    if (!override.empty()) {
        return override;
    }
    // The suffix follows the cleaned caption, so an empty caption gives "pointrix Files".
    return XdgFolder("XDG_DATA_HOME", ".local/share") / (CaptionFolderName(caption) + " Files");
}

std::filesystem::path DatabaseFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / "db";
}

std::filesystem::path TempFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / "temp";
}

bool CreateFolders(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::filesystem::path prefix;
    // mkdir makes one level at a time: for /a/b the prefix grows from / to /a to /a/b.
    for (const auto& part : folder) {
        prefix /= part;
        if (part == prefix.root_path() || part.empty()) {
            continue;
        }
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            // A parent we may not create can still exist below a readable root.
            if (!IsFolder(prefix)) {
                return false;
            }
        }
    }
    // EEXIST also comes when a plain file has the name, so the result is checked once more.
    return IsFolder(folder);
}

}  // namespace pointrix
