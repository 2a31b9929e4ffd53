#include "platform/linux/xdg_autostart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/folders.h"
#include "platform/replace_file.h"

namespace pointrix {

XdgAutostartEntry::XdgAutostartEntry(std::filesystem::path autostartDir, std::string caption)
    : dir_(std::move(autostartDir)), caption_(std::move(caption)) {}

XdgAutostartEntry XdgAutostartEntry::ForUser(std::string_view caption) {
    // ConfigFolder is <config home>/<caption>; the entry goes beside it.
    const std::filesystem::path configHome = ConfigFolder(caption).parent_path();
    return XdgAutostartEntry(configHome / "autostart", std::string(caption));
}

std::filesystem::path XdgAutostartEntry::FilePath() const {
    return dir_ / (CaptionFolderName(caption_) + ".desktop");
}

bool XdgAutostartEntry::Exists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(FilePath(), ec);
}

bool XdgAutostartEntry::Write(const std::filesystem::path& executable) {
    const std::string exec = DesktopExecValue(executable, "-autorun");
    if (exec.empty() || !executable.is_absolute() || !CreateFolders(dir_)) {
        return false;
    }
    return ReplaceFileContent(FilePath(), AutostartEntryText(caption_, exec));
}

bool XdgAutostartEntry::Remove() {
    std::error_code ec;
    std::filesystem::remove(FilePath(), ec);
    return !ec && !Exists();
}

std::string DesktopExecValue(const std::filesystem::path& executable, std::string_view argument) {
    const std::string path = executable.string();
    if (path.empty()) {
        return {};
    }
    // Quoting of the Exec key: inside double quotes ", `, $ and \ take a
    // backslash.
    std::string quoted = "\"";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            return {};
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    // A literal percent sign is written twice (field codes).
    std::string command;
    for (const char c : quoted) {
        command += c;
        if (c == '%') {
            command += '%';
        }
    }
    command += ' ';
    command += argument;
    // The value itself is a string: each backslash is written twice.
    std::string value;
    for (const char c : command) {
        value += c;
        if (c == '\\') {
            value += '\\';
        }
    }
    return value;
}

std::string AutostartEntryText(std::string_view caption, const std::string& execValue) {
    std::string name;
    for (const char c : caption) {
        if (static_cast<unsigned char>(c) >= 0x20) {
            name += c;
        }
    }
    if (name.empty()) {
        name = "Pointrix";
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           name +
           "\n"
           "Exec=" +
           execValue +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace pointrix
