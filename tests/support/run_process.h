#pragma once

#include <string>
#include <vector>

namespace pointrix::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    std::string out;
    std::string err;
};

// Runs a program (no shell) with arguments and optional extra environment
// entries ("NAME=value"); captures stdout and stderr.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {});

}  // namespace pointrix::test
