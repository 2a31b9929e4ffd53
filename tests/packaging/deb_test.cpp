/*
 * Packs the built tree into a .deb with CPack and checks the result with dpkg-deb and, where it is
 * installed, lintian. Both fixtures build a package of their own for each test: SetUp calls Build,
 * which leaves the package's path in deb_, and the tests and Field read it from there. From that
 * path the tests list the contents, extract the control files or unpack the tree and run the tool
 * in it. The temp folder dir_ holds the package and all that is extracted from it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "packaging_paths.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Builds the package from the already built tree, in a temp folder. Working
// out the dependencies of the (large, sanitized) test build is slow, so only
// the tests that look at them ask for it.
class DebPackage : public testing::Test {
  protected:
    void SetUp() override { Build(false); }

    // The skip and ASSERT macros return from this function alone, but googletest leaves out the
    // test body once SetUp has skipped or failed fatally. A test can therefore count on deb_ being
    // set.
    void Build(bool withDependencies) {
        dpkgDeb_ = FindTool("dpkg-deb");
        if (dpkgDeb_.empty() || FindTool("dpkg-shlibdeps").empty()) {
            GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is not installed";
        }
        std::vector<std::string> args{
            "-G",       "DEB",
            "--config", std::string(POINTRIX_BUILD_DIR) + "/CPackConfig.cmake",
            "-B",       dir_.path().string()};
        if (!withDependencies) {
            // A variable given with -D overrides the one in CPackConfig.cmake, so the
            // configuration file itself stays as it is.
            args.insert(args.begin(), {"-D", "CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF"});
        }
        const auto run = RunProcess(POINTRIX_CPACK_COMMAND, args);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        // The package is found by its extension, so this code need not know the full name that
        // CPack gives it.
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            if (entry.path().extension() == ".deb") {
                deb_ = entry.path();
            }
        }
        ASSERT_FALSE(deb_.empty()) << run.out;
    }

    // Asks dpkg-deb for one control field and returns the bare value. The trailing newline is cut
    // off so that the tests can compare it directly: "utils\n" becomes "utils".
    std::string Field(const std::string& name) {
        auto run = RunProcess(dpkgDeb_, {"-f", deb_.string(), name});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        while (!run.out.empty() && run.out.back() == '\n') {
            run.out.pop_back();
        }
        return run.out;
    }

    TempDir dir_;
    std::string dpkgDeb_;
    fs::path deb_;
};

TEST_F(DebPackage, ContainsEveryInstalledFileUnderUsr) {
    // rfind with position 0 looks at the start of the name only, so a result of 0 means that the
    // name has this prefix.
    EXPECT_EQ(deb_.filename().string().rfind(std::string("pointrix_") + POINTRIX_VERSION + "_", 0),
              0u)
        << deb_;
    const auto list = RunProcess(dpkgDeb_, {"-c", deb_.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::set<std::string> files;
    std::istringstream lines(list.out);
    std::string line;
    while (std::getline(lines, line)) {
        // "-rw-r--r-- root/root  682 2026-12-31 05:35 ./usr/lib/udev/..."
        const auto at = line.find(" ./");
        // Folders, whose mode string starts with "d", are left out because the expected list names
        // files only. Adding 3 steps over the space, the dot and the slash, so the sample above
        // gives "usr/lib/udev/...".
        if (at != std::string::npos && !line.starts_with('d')) {
            files.insert(line.substr(at + 3));
        }
        // This holds for folders too: an entry owned by the user who ran the build would keep that
        // owner's id once installed.
        EXPECT_NE(line.find("root/root"), std::string::npos) << line;
    }
    std::set<std::string> expected;
    for (const auto& rel : ExpectedInstalledFiles()) {
        // The expected names are relative to the install prefix, which is /usr in the package:
        // "bin/pointrixctl" becomes "usr/bin/pointrixctl". Comparing whole sets reports missing
        // files as well as extra ones.
        expected.insert("usr/" + rel);
    }
    EXPECT_EQ(files, expected);
}

// The package as it ships: dependencies worked out from the binaries.
class DebPackageWithDependencies : public DebPackage {
  protected:
    // Replaces the base SetUp without calling it, so the package is built once, with its
    // dependencies.
    void SetUp() override { Build(true); }
};

TEST_F(DebPackage, ControlFieldsAndMaintainerScripts) {
    EXPECT_EQ(Field("Package"), "pointrix");
    EXPECT_EQ(Field("Version"), POINTRIX_VERSION);
    EXPECT_EQ(Field("Section"), "utils");
    EXPECT_FALSE(Field("Maintainer").empty());

    const fs::path control = dir_ / "control";
    const auto extract = RunProcess(dpkgDeb_, {"-e", deb_.string(), control.string()});
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    for (const char* script : {"postinst", "postrm"}) {
        SCOPED_TRACE(script);
        const auto perms = fs::status(control / script).permissions();
        // dpkg runs these scripts as programs, so the executable bit has to survive the packing.
        EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
        EXPECT_NE(ReadFile(control / script).find("udevadm trigger"), std::string::npos);
    }
    EXPECT_NE(ReadFile(control / "md5sums").find("69-pointrix.rules"), std::string::npos);
}

TEST_F(DebPackage, UnpackedToolFindsItsProductFiles) {
    const fs::path root = dir_ / "root";
    const auto extract = RunProcess(dpkgDeb_, {"-x", deb_.string(), root.string()});
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    // With the variable set, the tool could read the source tree's data and the test would say
    // nothing about the unpacked files.
    unsetenv("POINTRIX_PRODUCT_DIR");
    const auto run = RunProcess((root / "usr/bin/pointrixctl").string(), {"catalog"});
    setenv("POINTRIX_PRODUCT_DIR", (fs::path(POINTRIX_SOURCE_DIR) / "data").c_str(), 1);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string model = FirstModelName(POINTRIX_PRODUCT_CONFIG);
    // An empty name would be found in any output, so the check below needs a real one.
    ASSERT_FALSE(model.empty());
    EXPECT_NE(run.out.find(model), std::string::npos) << run.out;
}

TEST_F(DebPackageWithDependencies, DependenciesAndLintian) {
    // Worked out from the binaries, so it names at least the C and C++ runtimes.
    const std::string depends = Field("Depends");
    EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libstdc++6"), std::string::npos) << depends;
    if (POINTRIX_HAS_GUI) {
        // Qt loads its platform plugin at run time, and a desktop program cannot start without
        // one.
        EXPECT_NE(depends.find("qt6-qpa-plugins"), std::string::npos) << depends;
    }

    const std::string lintian = FindTool("lintian");
    if (lintian.empty()) {
        GTEST_SKIP() << "lintian is not installed";
    }
    // --fail-on sets which findings make lintian exit with an error; hints below a warning do not
    // fail the test.
    const auto run = RunProcess(lintian, {"--fail-on", "error,warning", deb_.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

}  // namespace
}  // namespace pointrix::test
