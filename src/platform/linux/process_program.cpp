/*
 * Names the program behind a process id, giving the Windows program instead of its loader for
 * processes run through Wine. ProcessProgram collects the executable link and the command line
 * from /proc, and ProgramFromProcess decides from those two alone, without touching the system.
 */
#include "process_program.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

namespace pointrix {

namespace {

std::string_view BaseName(std::string_view path) {
    // Both separators count, so "C:\app\Tool.exe" gives "Tool.exe" just as a Unix path would.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool EndsWithExe(std::string_view name) {
    // A bare ".exe" has no name before the ending and does not count.
    if (name.size() <= 4) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - 4);
    return std::equal(tail.begin(), tail.end(), ".exe", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// The loaders of the compatibility layer, by their file names.
bool IsWindowsLoader(std::string_view exe) {
    return exe.starts_with("wine") || exe.ends_with("-preloader");
}

}  // namespace

std::string ProgramFromProcess(std::string_view exeTarget,
                               const std::vector<std::string>& arguments) {
    // The kernel marks an executable removed after the start.
    std::string_view target = exeTarget;
    if (target.ends_with(" (deleted)")) {
        // The marker is 10 characters long, counting its leading space.
        target.remove_suffix(10);
    }
    const std::string_view exe = BaseName(target);
    // The loader rewrites the first argument to the Windows program's path.
    if (!arguments.empty() && EndsWithExe(BaseName(arguments.front()))) {
        return std::string(BaseName(arguments.front()));
    }
    // With "wine" as first argument and "C:\app\Tool.EXE" as second, the loop returns "Tool.EXE".
    // If no argument ends that way, the loader's own name is the answer.
    if (IsWindowsLoader(exe) || (!arguments.empty() && IsWindowsLoader(BaseName(arguments[0])))) {
        for (const auto& argument : arguments) {
            if (EndsWithExe(BaseName(argument))) {
                return std::string(BaseName(argument));
            }
        }
    }
    return std::string(exe);
}

std::string ProcessProgram(int pid) {
    if (pid <= 0) {
        return {};
    }
    const std::string dir = "/proc/" + std::to_string(pid);
    std::array<char, 4096> target{};
    const ssize_t length = readlink((dir + "/exe").c_str(), target.data(), target.size() - 1);
    std::vector<std::string> arguments;
    std::ifstream in(dir + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t start = 0; start < text.size();) {
        // Arguments are separated by null characters. min turns a missing last separator into the
        // end of the text; an empty argument between two separators is kept.
        const std::size_t end = std::min(text.find('\0', start), text.size());
        arguments.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (length <= 0 && arguments.empty()) {
        return {};  // gone, or another user's process
    }
    // Without the link (another user's process) the command line still names it.
    const std::string exe = length > 0
                                ? std::string(target.data(), static_cast<std::size_t>(length))
                                : (arguments.empty() ? std::string() : arguments.front());
    return ProgramFromProcess(exe, arguments);
}

}  // namespace pointrix
