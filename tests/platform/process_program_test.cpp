#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/linux/process_program.h"

namespace pointrix {
namespace {

TEST(ProcessProgram, NamesFromTheExecutableAndTheCommandLine) {
    struct Case {
        const char* exe;
        std::vector<std::string> arguments;
        const char* program;
    };
    const Case cases[] = {
        {"/usr/games/nebula-racer", {"nebula-racer", "--fullscreen"}, "nebula-racer"},
        {"/opt/racer/bin/racer (deleted)", {"racer"}, "racer"},  // updated while it runs
        {"/usr/bin/python3.11", {"python3", "tool.py"}, "python3.11"},
        // The loader rewrites the first argument to the Windows path.
        {"/usr/lib/wine/wine64-preloader",
         {"C:\\Games\\Star Hauler\\StarHauler.exe"},
         "StarHauler.exe"},
        {"/home/u/.steam/proton/files/bin/wine64-preloader",
         {"Z:\\home\\u\\games\\Nebula.EXE", "-dx11"},
         "Nebula.EXE"},
        // Started as "wine64 game.exe" before the rewrite.
        {"/usr/bin/wine64", {"/usr/bin/wine64", "/home/u/games/orbit.exe"}, "orbit.exe"},
        {"/usr/bin/wine64", {"/usr/bin/wine64", "winecfg"}, "wine64"},
        // A Linux program handed a file that happens to end in .exe keeps its name.
        {"/usr/bin/file", {"file", "setup.exe"}, "file"},
        {"/usr/bin/x", {}, "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramFromProcess(c.exe, c.arguments), c.program) << c.exe;
    }
}

TEST(ProcessProgram, ReadsARunningProcess) {
    EXPECT_EQ(ProcessProgram(getpid()), "pointrix_platform_tests");
    EXPECT_EQ(ProcessProgram(0), "");
    EXPECT_EQ(ProcessProgram(-5), "");
    EXPECT_EQ(ProcessProgram(1 << 30), "");  // beyond any pid
}

}  // namespace
}  // namespace pointrix
