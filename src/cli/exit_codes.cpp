/*
 * Keeps the table of exit codes with their meanings and formats it as the footer of the help text.
 * Both functions read the same rows, so a row added to the table shows up in either.
 */
#include "exit_codes.h"

namespace pointrix::cli {

namespace {

constexpr ExitCodeMeaning kExitCodes[] = {
    {kExitSuccess, "success"},
    {kExitFailure, "the command failed; one line on standard error says why"},
    {kExitUsage,
     "the command line is wrong: an unknown command or option, a missing or "
     "malformed argument"},
    {kExitNoDevice, "devices --quiet: no supported mouse is connected"},
    {kExitInterrupted,
     "stopped by Ctrl+C or SIGTERM during a download (a firmware upgrade "
     "that has reached the mouse is not stopped)"},
};

}  // namespace

std::span<const ExitCodeMeaning> ExitCodes() {
    return kExitCodes;
}

std::string ExitStatusHelp() {
    std::string text = "Exit status:\n";
    for (const ExitCodeMeaning& e : kExitCodes) {
        const std::string code = std::to_string(e.code);
        // Pads the code to four columns with at least one space: "0" gets three, "130" gets one.
        text += "  " + code + std::string(code.size() < 4 ? 4 - code.size() : 1, ' ') + e.meaning +
                "\n";
    }
    return text;
}

}  // namespace pointrix::cli
