#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pointrix {

// The program name a process shows: the file name of its executable, except
// for a Windows program run through a compatibility loader, whose name is the
// ".exe" its command line names (either path separator). `exeTarget` is where
// /proc/<pid>/exe points; `arguments` its command line split at the NULs.
std::string ProgramFromProcess(std::string_view exeTarget,
                               const std::vector<std::string>& arguments);

// The same for a running process, read from /proc; empty when it cannot be read.
std::string ProcessProgram(int pid);

}  // namespace pointrix
