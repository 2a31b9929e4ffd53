#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

std::string Ctl() {
    return (BinDir() / "pointrixctl").string();
}

TEST(CliBasics, VersionAndUnknownCommand) {
    auto version = RunProcess(Ctl(), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("pointrixctl"), std::string::npos);

    auto unknown = RunProcess(Ctl(), {"no-such-command"});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_FALSE(unknown.err.empty());
}

// Output that cannot be written is a failure, with the reason on stderr.
TEST(CliBasics, UnwritableOutputFails) {
    for (const std::string command : {"--json catalog", "catalog", "--help"}) {
        SCOPED_TRACE(command);
        const auto r =
            RunProcess("/bin/sh", {"-c", "exec \"$0\" " + command + " > /dev/full", Ctl()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << r.err;
    }
}

// The libraries only some commands use are opened by those commands: a command that needs
// none of them does not map them (the loader names every library it maps).
TEST(CliBasics, ACommandMapsOnlyTheLibrariesItUses) {
    for (const std::string command : {"--version", "catalog"}) {
        SCOPED_TRACE(command);
        const auto r = RunProcess(Ctl(), {command}, {"LD_DEBUG=files"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_NE(r.err.find("file="), std::string::npos) << "the loader said nothing";
        for (const char* library : {"libcrypto", "libminizip", "libz.so", "libhidapi", "libudev",
                                    "libxcb", "libsystemd", "libcurl"}) {
            EXPECT_EQ(r.err.find(library), std::string::npos) << library;
        }
    }
}

}  // namespace
}  // namespace pointrix::test
