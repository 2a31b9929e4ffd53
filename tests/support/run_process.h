#pragma once

#include <string>
#include <vector>

namespace pointrix::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    std::string out;
    std::string err;
    long peakRssKb = 0;  // the child's peak resident memory, from its resource usage
};

// This process's environment with the entries ("NAME=value") added; an
// entry replaces one of the same name.
std::vector<std::string> WithEnvironment(const std::vector<std::string>& extraEnv);

// Runs a program (no shell) with arguments and optional extra environment
// entries ("NAME=value"); captures stdout and stderr.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {});

}  // namespace pointrix::test
