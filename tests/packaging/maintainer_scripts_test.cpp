#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packaging_paths.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDebian = fs::path(POINTRIX_SOURCE_DIR) / "data/packaging/debian";

// Runs a maintainer script with PATH holding only a stand-in udevadm that
// logs its arguments and exits with `udevadmStatus` (or no udevadm at all).
struct ScriptRun {
    int exitCode = -1;
    std::string udevadmCalls;
};

ScriptRun RunScript(const std::string& script, const std::string& argument,
                    std::optional<int> udevadmStatus) {
    TempDir bin;
    const fs::path log = bin / "calls.log";
    if (udevadmStatus) {
        const fs::path udevadm = bin / "udevadm";
        EXPECT_TRUE(WriteFile(udevadm, "#!/bin/sh\necho \"$*\" >> '" + log.string() + "'\nexit " +
                                           std::to_string(*udevadmStatus) + "\n"));
        chmod(udevadm.c_str(), 0755);
    }
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", bin.path().c_str(), 1);
    const auto run = RunProcess("/bin/sh", {(kDebian / script).string(), argument});
    setenv("PATH", savedPath.c_str(), 1);
    return {run.exitCode, ReadFile(log)};
}

TEST(MaintainerScripts, ReapplyTheRuleToPluggedInMice) {
    const std::string reload =
        "control --reload-rules\ntrigger --subsystem-match=hidraw --action=change\n";
    EXPECT_EQ(RunScript("postinst", "configure", 0).udevadmCalls, reload);
    EXPECT_EQ(RunScript("postrm", "remove", 0).udevadmCalls, reload);
    // Other steps of dpkg leave udev alone.
    EXPECT_EQ(RunScript("postinst", "abort-upgrade", 0).udevadmCalls, "");
    EXPECT_EQ(RunScript("postrm", "upgrade", 0).udevadmCalls, "");
}

// A machine without udev, or a udev that is not running (a container, a
// chroot), must not make the package fail to install or remove.
TEST(MaintainerScripts, NeverFailBecauseOfUdev) {
    for (const char* script : {"postinst", "postrm"}) {
        SCOPED_TRACE(script);
        const std::string argument = std::string(script) == "postinst" ? "configure" : "remove";
        EXPECT_EQ(RunScript(script, argument, std::nullopt).exitCode, 0);
        const auto failing = RunScript(script, argument, 1);
        EXPECT_EQ(failing.exitCode, 0);
        EXPECT_FALSE(failing.udevadmCalls.empty());
    }
}

}  // namespace
}  // namespace pointrix::test
