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

}  // namespace
}  // namespace pointrix::test
