/*
 * Installs the built tree once into a temp prefix and checks what arrives there: the file list,
 * permissions, the udev rule, icons and the desktop entry, and then the installed programs
 * themselves. SetUpTestSuite runs the install and keeps its result in static members that the
 * tests share, so a test must not change anything below the prefix. The tests that start a program
 * drop the variable naming the product folder first, so that the program has to find its data from
 * its own place.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "device/hid_backend.h"
#include "packaging_paths.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// One install into a fresh prefix, shared by the tests of this file.
class InstallTree : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = new TempDir();
        // The result is stored rather than checked here; SetUp looks at it before each test and
        // prints the install's output when it failed.
        install_ = new ProcessResult(
            RunProcess(POINTRIX_CMAKE_COMMAND,
                       {"--install", POINTRIX_BUILD_DIR, "--prefix", (*prefix_ / "usr").string()}));
    }
    static void TearDownTestSuite() {
        delete install_;
        delete prefix_;
    }
    // A fatal failure in SetUp keeps the test body from running on a prefix that is only partly
    // filled.
    void SetUp() override { ASSERT_EQ(install_->exitCode, 0) << install_->out << install_->err; }

    // The prefix is a folder inside the temp folder, not the temp folder itself. Files that a test
    // writes beside it, such as shot.png, stay out of the lists made by FilesBelow.
    static fs::path Prefix() { return *prefix_ / "usr"; }

    // Owned by the suite: made in SetUpTestSuite and deleted in TearDownTestSuite, which also ends
    // the life of the temp folder object.
    static TempDir* prefix_;
    static ProcessResult* install_;
};
TempDir* InstallTree::prefix_ = nullptr;
ProcessResult* InstallTree::install_ = nullptr;

TEST_F(InstallTree, HoldsExactlyTheExpectedFiles) {
    // Both sides are names relative to the prefix, so a file that is missing and a file that
    // nobody expected both fail.
    EXPECT_EQ(FilesBelow(Prefix()), ExpectedInstalledFiles());
}

TEST_F(InstallTree, ProgramsAreExecutableAndDataIsNot) {
    for (const auto& rel : FilesBelow(Prefix())) {
        SCOPED_TRACE(rel);
        const auto perms = fs::status(Prefix() / rel).permissions();
        // The bits for others are the ones that matter here, as an installed file has to serve
        // users who neither own it nor share its group.
        const bool executable = (perms & fs::perms::others_exec) != fs::perms::none;
        // The network helper is the one program that lies outside bin.
        EXPECT_EQ(executable, rel.starts_with("bin/") || rel == "lib/pointrix/pointrix-http");
        EXPECT_NE(perms & fs::perms::others_read, fs::perms::none);
    }
}

TEST_F(InstallTree, InstalledRuleIsTheGeneratedOne) {
    // The file the tool names when a mouse cannot be opened.
    const std::string installed =
        ReadFile(Prefix() / POINTRIX_UDEV_RULES_DIR / device::kUdevRuleName);
    // Two empty texts would also be equal, so the installed rule must first be shown to have
    // content.
    EXPECT_FALSE(installed.empty()) << device::kUdevRuleName;
    EXPECT_EQ(installed, ReadFile(POINTRIX_UDEV_RULES_FILE));
}

TEST_F(InstallTree, IconsHaveTheSizeTheirFolderNames) {
    const fs::path hicolor = Prefix() / "share/icons/hicolor";
    if (!fs::exists(hicolor)) {
        GTEST_SKIP() << "no icons in this build";
    }
    for (const auto& rel : FilesBelow(hicolor)) {
        SCOPED_TRACE(rel);
        // The first part of the path names the size: "48x48/apps/..." gives "48x48", which a
        // square image of 48 pixels has to match.
        const std::string folder = rel.substr(0, rel.find('/'));
        if (folder == "scalable") {
            EXPECT_EQ(rel, std::string("scalable/apps/") + POINTRIX_APP_ID + ".svg");
            // A vector image has no pixel size to compare, so its name is all that is checked.
            continue;
        }
        const auto size = SquarePngSize(hicolor / rel);
        // The value is read on the next line, which an empty optional does not allow.
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(folder, std::to_string(*size) + "x" + std::to_string(*size));
    }
}

TEST_F(InstallTree, InstalledDesktopEntryValidates) {
    if (!POINTRIX_HAS_GUI) {
        GTEST_SKIP() << "built without the desktop program";
    }
    const std::string validate = FindTool("desktop-file-validate");
    if (validate.empty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    const fs::path entry =
        Prefix() / "share/applications" / (std::string(POINTRIX_APP_ID) + ".desktop");
    const auto run = RunProcess(validate, {entry.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(InstallTree, InstalledToolFindsItsProductFiles) {
    // Nothing may point the tool at the source tree: it has to find
    // <prefix>/share/pointrix from where it lies.
    unsetenv("POINTRIX_PRODUCT_DIR");
    const auto run = RunProcess((Prefix() / "bin/pointrixctl").string(), {"catalog"});
    // Set again ahead of the checks, because a failing ASSERT leaves the test at once and later
    // tests in this process would run without it.
    setenv("POINTRIX_PRODUCT_DIR", (fs::path(POINTRIX_SOURCE_DIR) / "data").c_str(), 1);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string model = FirstModelName(POINTRIX_PRODUCT_CONFIG);
    ASSERT_FALSE(model.empty());
    EXPECT_NE(run.out.find(model), std::string::npos) << run.out;
}

TEST_F(InstallTree, InstalledDesktopProgramStartsFromThePrefix) {
    if (!POINTRIX_HAS_GUI) {
        GTEST_SKIP() << "built without the desktop program";
    }
    // This test program does not start Qt itself; the window needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // As for the command-line tool, the window has to find its data from the prefix.
    unsetenv("POINTRIX_PRODUCT_DIR");
    const fs::path shot = *prefix_ / "shot.png";
    const auto run =
        RunProcess((Prefix() / "bin/pointrix").string(), {"--screenshot", shot.string()});
    setenv("POINTRIX_PRODUCT_DIR", (fs::path(POINTRIX_SOURCE_DIR) / "data").c_str(), 1);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The exit code alone would not show that a picture was written, so the first six bytes of the
    // PNG signature are compared. The hex escape ends before "P", which is not a hex digit.
    EXPECT_TRUE(ReadFile(shot).starts_with("\x89PNG\r\n")) << run.err;
}

// The network helper lies in the private folder, found from where the program lies.
TEST_F(InstallTree, InstalledToolTransfersThroughItsNetworkHelper) {
    TestHttpServer server;
    ASSERT_TRUE(server.Running());
    TestReply reply;
    reply.body = "7.1.0";
    server.Serve("/upd/version", reply);
    // The server runs on this machine. Naming its address in both spellings of the variable keeps
    // a proxy set in the environment out of the way, since programs differ in which spelling they
    // read.
    const auto run = RunProcess((Prefix() / "bin/pointrixctl").string(),
                                {"update", "check", "--server", server.Url("/upd/")},
                                {"no_proxy=127.0.0.1", "NO_PROXY=127.0.0.1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The number comes from the reply served above, so seeing it in the output shows that the
    // transfer went through.
    EXPECT_NE(run.out.find("remote version: 7.1.0"), std::string::npos) << run.out;
}

TEST_F(InstallTree, InstalledToolRuns) {
    const auto run = RunProcess((Prefix() / "bin/pointrixctl").string(), {"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(POINTRIX_VERSION), std::string::npos) << run.out;
}

}  // namespace
}  // namespace pointrix::test
