/*
 * Finds an installed mouse settings program and starts it detached from the caller. Launch asks
 * FindTool for the first match in the tool list, builds the argument vector, spawns the file and
 * leaves the waiting to a background thread. The search path and tool list are fixed at
 * construction, so a later change of PATH has no effect on an existing launcher.
 */
#include "platform/linux/desktop_mouse_settings.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

extern char** environ;

namespace pointrix {

std::vector<MouseSettingsTool> DefaultMouseSettingsTools() {
    return {
        {"gnome-control-center", {"mouse"}}, {"systemsettings", {"kcm_mouse"}},
        {"systemsettings5", {"kcm_mouse"}},  {"xfce4-mouse-settings", {}},
        {"mate-mouse-properties", {}},       {"cinnamon-settings", {"mouse"}},
        {"lxqt-config-input", {}},
    };
}

namespace {

std::string SearchPathOfEnvironment() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? std::string(path) : std::string();
}

}  // namespace

DesktopMouseSettingsLauncher::DesktopMouseSettingsLauncher()
    : DesktopMouseSettingsLauncher(SearchPathOfEnvironment(), DefaultMouseSettingsTools()) {}

DesktopMouseSettingsLauncher::DesktopMouseSettingsLauncher(std::string searchPath,
                                                           std::vector<MouseSettingsTool> tools)
    : searchPath_(std::move(searchPath)), tools_(std::move(tools)) {}

std::string DesktopMouseSettingsLauncher::FindTool(const MouseSettingsTool** found) const {
    // The tool order outranks the folder order: with a path of /a:/b, the first tool in /b wins
    // over the second tool in /a.
    for (const MouseSettingsTool& tool : tools_) {
        // A name with a slash would be a path of its own, not something to look up in the search
        // folders.
        if (tool.program.empty() || tool.program.find('/') != std::string::npos) {
            continue;
        }
        std::string_view rest = searchPath_;
        while (true) {
            const auto colon = rest.find(':');
            // Without a colon substr takes the whole rest, so the last entry is tried before the
            // loop ends.
            const std::string_view dir = rest.substr(0, colon);
            // An empty entry would mean the working folder: never searched.
            if (!dir.empty() && dir.front() == '/') {
                std::string file = std::string(dir) + "/" + tool.program;
                if (::access(file.c_str(), X_OK) == 0) {
                    // The pointer refers to an element of tools_ and is good only as long as this
                    // launcher.
                    if (found != nullptr) {
                        *found = &tool;
                    }
                    return file;
                }
            }
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
    }
    return {};
}

MouseSettingsLauncher::Outcome DesktopMouseSettingsLauncher::Launch() {
    Outcome outcome;
    const MouseSettingsTool* tool = nullptr;
    const std::string file = FindTool(&tool);
    if (file.empty() || tool == nullptr) {
        outcome.result = Result::kNotFound;
        outcome.error = "no mouse settings tool of a known desktop was found";
        return outcome;
    }
    outcome.tool = file;
    std::vector<std::string> args;
    args.push_back(tool->program);
    args.insert(args.end(), tool->arguments.begin(), tool->arguments.end());
    // args is complete before its pointers are taken; a later insertion could move the strings.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        outcome.result = Result::kFailed;
        outcome.error = std::strerror(rc);
        return outcome;
    }
    // Nobody waits for the tool, but it must not stay a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // Started means that the spawn succeeded; how the tool ends is not reported.
    outcome.result = Result::kStarted;
    return outcome;
}

}  // namespace pointrix
