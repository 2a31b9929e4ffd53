// The exit codes of pointrixctl, in one table that --help and the manual
// both print, so neither can name a code the tool does not use.
#pragma once

#include <span>
#include <string>

namespace pointrix::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoDevice = 3;
// 128 + SIGINT, as shells report a program ended by Ctrl+C.
inline constexpr int kExitInterrupted = 130;

struct ExitCodeMeaning {
    int code;
    const char* meaning;
};

std::span<const ExitCodeMeaning> ExitCodes();

// The table as the footer of --help.
std::string ExitStatusHelp();

}  // namespace pointrix::cli
