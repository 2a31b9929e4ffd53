// The manual page of pointrixctl, its option and command lists and its exit
// status printed from the parser's own table into a hand-written frame.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace pointrix::cli {

// The frame's lines "@OPTIONS@", "@COMMANDS@" and "@EXIT_STATUS@" become
// the global options, every command with its arguments and options, and
// the exit codes, as roff.
std::string ManualPage(const CLI::App& app, std::string_view frame);

}  // namespace pointrix::cli
