/*
 * Starts small shell scripts through StartInstaller to see that a path is run as one file, and
 * that missing files, folders and links are refused.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "support/temp_dir.h"
#include "update/installer_launcher.h"

namespace pointrix::update {
namespace {

namespace fs = std::filesystem;

// Reaps the child, which must be a direct child of this process. Gives -1 when waiting fails or a
// signal ended it, since WEXITSTATUS has a meaning only after a normal exit.
int WaitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(StartInstaller, RunsTheFileItselfWithoutAShell) {
    const test::TempDir dir;
    // A name a shell would split and run a second command from.
    const auto installer = dir / "Mouse Setup;touch injected.exe";
    const auto marker = dir / "started";
    ASSERT_TRUE(test::WriteFile(installer, "#!/bin/sh\necho \"$#\" > '" + marker.string() + "'\n"));
    const auto pid = StartInstaller(installer);
    ASSERT_TRUE(pid);
    EXPECT_EQ(WaitFor(*pid), 0);
    EXPECT_EQ(test::ReadFile(marker), "0\n");  // no arguments
    EXPECT_FALSE(fs::exists(dir / "injected.exe"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "injected.exe"));
}

TEST(StartInstaller, RefusesWhatIsNotAPlainFile) {
    const test::TempDir dir;
    EXPECT_FALSE(StartInstaller(dir / "missing.exe"));
    EXPECT_FALSE(StartInstaller(dir.path()));
    ASSERT_TRUE(test::WriteFile(dir / "real.exe", "#!/bin/sh\n"));
    // The target is a plain file, so the refusal must come from the link itself.
    fs::create_symlink(dir / "real.exe", dir / "link.exe");
    EXPECT_FALSE(StartInstaller(dir / "link.exe"));
}

}  // namespace
}  // namespace pointrix::update
