// The programs carry Debian's hardening, read from the binaries themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "packaging_paths.h"
#include "support/run_process.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// The desktop program is listed only in builds that have it; otherwise the existence check in the
// test would fail.
std::vector<fs::path> Programs() {
    std::vector<fs::path> programs = {fs::path(POINTRIX_BUILD_DIR) / "bin" / "pointrixctl",
                                      fs::path(POINTRIX_BUILD_DIR) / "bin" / "pointrix-http"};
    if (POINTRIX_HAS_GUI) {
        programs.push_back(fs::path(POINTRIX_BUILD_DIR) / "bin" / "pointrix");
    }
    return programs;
}

TEST(Hardening, ProgramsAreHardened) {
    const std::string readelf = FindTool("readelf");
    if (readelf.empty()) {
        GTEST_SKIP() << "readelf is not installed";
    }
    for (const fs::path& program : Programs()) {
        SCOPED_TRACE(program.string());
        ASSERT_TRUE(fs::exists(program));
        // -W keeps long entries on one line, which the line-based patterns below rely on.
        const auto header = RunProcess(readelf, {"-W", "-h", program.string()});
        ASSERT_EQ(header.exitCode, 0) << header.err;
        // A position independent program has the ELF type DYN; one linked to a fixed address has
        // EXEC.
        EXPECT_TRUE(std::regex_search(header.out, std::regex(R"(Type:\s+DYN)")))
            << "not position independent";

        const auto segments = RunProcess(readelf, {"-W", "-l", program.string()});
        EXPECT_NE(segments.out.find("GNU_RELRO"), std::string::npos) << "no RELRO";

        const auto dynamic = RunProcess(readelf, {"-W", "-d", program.string()});
        // Binding all symbols at start can be recorded in either of two dynamic entries, and one
        // is enough. [^\n]* keeps the second pattern on the FLAGS_1 line.
        EXPECT_TRUE(std::regex_search(dynamic.out, std::regex(R"(\(FLAGS\)\s+BIND_NOW)")) ||
                    std::regex_search(dynamic.out, std::regex(R"(\(FLAGS_1\)[^\n]*\bNOW\b)")))
            << "no BIND_NOW: " << dynamic.out;

        const auto symbols = RunProcess(readelf, {"-W", "--dyn-syms", program.string()});
        // The import shows that at least one function is guarded, not that each one is.
        EXPECT_NE(symbols.out.find("__stack_chk_fail"), std::string::npos) << "no stack protector";
        if (POINTRIX_FORTIFIED) {
            // Matches names such as __memcpy_chk. __stack_chk_fail does not count, because its
            // "_chk" is not at the end of the name.
            EXPECT_TRUE(std::regex_search(symbols.out, std::regex(R"(\b__\w+_chk\b)")))
                << "no fortified libc call";
        }
    }
}

}  // namespace
}  // namespace pointrix::test
