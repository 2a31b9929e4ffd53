/*
 * Runs the built pointrixctl as a separate process against a local HTTP server and judges it by
 * exit code, output and the files it leaves. A test has its own product folder, with the
 * configuration and the publisher's key, and its own data folder for downloads. Ctl passes both to
 * the program. The server's replies are set before a run, and the served installers are small
 * shell scripts, so a test can see whether one was really started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_archives.h"
#include "support/test_http_server.h"
#include "support/test_keys.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// The test servers directly; anything else into the test run's dead-end proxy.
const std::vector<std::string> kNoProxy = {"no_proxy=127.0.0.1", "NO_PROXY=127.0.0.1"};

class UpdateCliTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        ASSERT_TRUE(signer_.Valid());
        // The server must be running by now, as its address goes into the configuration.
        WriteConfig(server_.Url("/upd/"));
        ASSERT_TRUE(WriteFile(product_ / "update" / "publisher.pub", signer_.PublicPem()));
    }

    // An empty address leaves the whole upgrade element out, whereas an empty version stays in the
    // file as an empty attribute. The tests use both to provoke the matching error.
    void WriteConfig(const std::string& upgradeUrl, const std::string& version = "1.0.3") {
        const std::string upgrade =
            upgradeUrl.empty() ? "" : "    <upgrade url=\"" + upgradeUrl + "\"/>\n";
        ASSERT_TRUE(WriteFile(product_ / "config.xml",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
                              "  <software caption=\"Pointrix\" version=\"" +
                                  version + "\">\n" + upgrade + "  </software>\n</config>\n"));
    }

    // The folder options go before the command, and the arguments of the test follow unchanged.
    ProcessResult Ctl(std::vector<std::string> args) {
        std::vector<std::string> all = {"--product-dir", product_.string(), "--data-dir",
                                        data_.string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess((BinDir() / "pointrixctl").string(), all, kNoProxy);
    }

    // The signature is passed in separately, so that a test can serve one that does not fit the
    // installer. Version 1.2.0 ends up at /upd/Mouse-Setup-1.2.0.zip, with the installer and its
    // .sig inside.
    void ServeInstaller(const std::string& version, const std::string& installer,
                        const std::string& signature) {
        const fs::path zip = work_ / "served.zip";
        ASSERT_TRUE(WriteTestZip(zip, {{"Mouse-Setup-" + version + ".exe", installer},
                                       {"Mouse-Setup-" + version + ".exe.sig", signature}}));
        TestReply reply;
        reply.body = ReadFile(zip);
        server_.Serve("/upd/Mouse-Setup-" + version + ".zip", reply);
    }

    void ServeVersion(const std::string& version) {
        TestReply reply;
        reply.body = version;
        server_.Serve("/upd/version", reply);
    }

    TestHttpServer server_;
    // Must stay above product_ and data_, whose initial values are built from it.
    TempDir work_;
    fs::path product_ = work_ / "product";
    fs::path data_ = work_ / "data";
    TestSigningKey signer_;
};

TEST_F(UpdateCliTest, CheckReportsBothVersions) {
    // Compared as text, 1.0.10 would sort before 1.0.3; only a comparison number by number finds
    // it newer.
    ServeVersion("1.0.10");
    auto result = Ctl({"update", "check"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("local version:  1.0.3"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("remote version: 1.0.10"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("newer:          yes"), std::string::npos) << result.out;

    // An equal version is not newer, but the check itself still succeeds with exit code 0.
    ServeVersion("1.0.3");
    result = Ctl({"--json", "update", "check"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With exceptions turned off, bad output gives a discarded value, which the ASSERT reports
    // together with the text.
    const auto json = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.out;
    EXPECT_EQ(json["local"], "1.0.3");
    EXPECT_EQ(json["remote"], "1.0.3");
    EXPECT_EQ(json["newer"], false);
}

TEST_F(UpdateCliTest, ServerOptionOverridesTheConfiguredAddress) {
    // The configuration has no address from here on, so the second run can only get its answer
    // through --server.
    WriteConfig("");
    auto result = Ctl({"update", "check"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no update address"), std::string::npos) << result.err;

    TestReply reply;
    reply.body = "2.0.0";
    server_.Serve("/other/version", reply);
    result = Ctl({"update", "check", "--server", server_.Url("/other/")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("remote version: 2.0.0"), std::string::npos) << result.out;
}

TEST_F(UpdateCliTest, CheckFailuresExitWithOneLine) {
    // An empty reply, a path and an overlong version. In all three cases the user gets an error of
    // exactly one line.
    for (const std::string body : {"", "../../etc", "1.0.3.123456"}) {
        ServeVersion(body);
        const auto result = Ctl({"update", "check"});
        EXPECT_EQ(result.exitCode, 1) << body;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // The address is fine here; it is the local version that is missing.
    WriteConfig(server_.Url("/upd/"), "");
    const auto noLocal = Ctl({"update", "check"});
    EXPECT_EQ(noLocal.exitCode, 1);
    EXPECT_NE(noLocal.err.find("no software version"), std::string::npos) << noLocal.err;

    // Puts the local version back, or the next run would fail for the reason tested just before.
    WriteConfig(server_.Url("/upd/"));
    ServeVersion("");
    const auto empty = Ctl({"update", "check"});
    EXPECT_NE(empty.err.find("not a usable version"), std::string::npos) << empty.err;
    // Nothing is served under /none/. The message must name the full address that was asked for,
    // with "version" added.
    const auto missing = Ctl({"update", "check", "--server", server_.Url("/none/")});
    EXPECT_NE(missing.err.find("cannot read " + server_.Url("/none/version")), std::string::npos)
        << missing.err;
}

// A closed port, and the shipped addresses, which the tests' proxy never lets out.
TEST_F(UpdateCliTest, AServerNobodyAnswersAtCannotBeReached) {
    const ClosedLocalPort closed;
    ASSERT_NE(closed.Port(), 0);
    const std::string shipped = "https://pointrix.example/update/";
    // Pairs the address that the error must name with the command to run. The download is expected
    // to name the version file too, since it asks for the version before any archive.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {closed.Url("/upd/version"), {"update", "check", "--server", closed.Url("/upd/")}},
        {shipped + "version", {"update", "check", "--server", shipped}},
        {closed.Url("/upd/version"), {"update", "download", "--server", closed.Url("/upd/")}},
    };
    for (const auto& [url, args] : cases) {
        SCOPED_TRACE(args[1] + " " + url);
        const auto r = Ctl(args);
        EXPECT_EQ(r.exitCode, 1);
        // Compares all of the error output, so an extra line would fail the test as well.
        EXPECT_EQ(r.err, "pointrixctl: update: cannot reach the server (" + url + ")\n");
    }
}

TEST_F(UpdateCliTest, DownloadKeepsAVerifiedInstallerAndRunsItOnlyWhenAsked) {
    // The installer's only effect is to write this file, so its presence tells whether the
    // installer ran.
    const fs::path marker = work_ / "installer-ran";
    const std::string installer = "#!/bin/sh\necho ran > '" + marker.string() + "'\n";
    ServeVersion("1.2.0");
    ServeInstaller("1.2.0", installer, signer_.Sign(installer));

    auto result = Ctl({"update", "download"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const fs::path kept = data_ / "temp" / "Mouse-Setup-1.2.0.exe";
    // The kept file must match what was packed byte for byte.
    EXPECT_EQ(ReadFile(kept), installer);
    EXPECT_NE(result.out.find(kept.string()), std::string::npos) << result.out;
    // Without --run the installer is only stored.
    EXPECT_FALSE(fs::exists(marker));

    result = Ctl({"update", "download", "--run"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The command may return before the script has done its work, so the test looks for the marker
    // up to 200 times, 10 ms apart, which is about two seconds.
    for (int i = 0; i < 200 && !fs::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadFile(marker), "ran\n");
}

TEST_F(UpdateCliTest, DownloadRefusesATamperedInstaller) {
    const fs::path marker = work_ / "installer-ran";
    const std::string installer = "#!/bin/sh\necho ran > '" + marker.string() + "'\n";
    ServeVersion("1.2.0");
    // The signature fits the script without the added line, so the archive is complete and only
    // the content is wrong. With --run given, the failed check is all that keeps it from starting.
    ServeInstaller("1.2.0", installer + "# changed\n", signer_.Sign(installer));
    const auto result = Ctl({"update", "download", "--run"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("does not verify"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(data_ / "temp" / "Mouse-Setup-1.2.0.exe"));
    // Gives a script that was started in spite of the error time to write its marker; without the
    // pause the next check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UpdateCliTest, DownloadWithoutANewerVersionDoesNothing) {
    ServeVersion("1.0.3");
    const auto result = Ctl({"update", "download"});
    // Having nothing to download is not an error.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("no newer version"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(data_ / "temp" / "Mouse-Setup-1.0.3.zip"));

    // With --force the equal version is fetched all the same. No archive is served for it, so this
    // run gets as far as the download and fails there.
    const auto missing = Ctl({"update", "download", "--force"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("download failed"), std::string::npos) << missing.err;
}

// The shipped product data: its version is compared, and only the publisher's own signature,
// whose private half is nowhere in this repository, would let an installer through.
TEST_F(UpdateCliTest, ShippedProductDataAndKey) {
    ServeVersion("9.0.0");
    const std::string installer = "#!/bin/sh\nexit 0\n";
    // Signed with the test's key, which is not the one in the shipped product data.
    ServeInstaller("9.0.0", installer, signer_.Sign(installer));
    // Leaves out --product-dir, unlike Ctl, so that the program finds its shipped data by itself.
    const auto run = [this](std::vector<std::string> args) {
        std::vector<std::string> all = {"--data-dir", data_.string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess((BinDir() / "pointrixctl").string(), all, kNoProxy);
    };
    const auto check = run({"update", "check", "--server", server_.Url("/upd/")});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.out.find("local version:  1.0.0"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("newer:          yes"), std::string::npos) << check.out;

    const auto download = run({"update", "download", "--server", server_.Url("/upd/")});
    // The version check and the transfer work; the installer is turned down only at its signature,
    // and the file is removed.
    EXPECT_EQ(download.exitCode, 1);
    EXPECT_NE(download.err.find("does not verify"), std::string::npos) << download.err;
    EXPECT_FALSE(fs::exists(data_ / "temp" / "Mouse-Setup-9.0.0.exe"));
}

// The pid of each loader line that names needle ("  1234:\tfile=libcurl.so.4 ...").
std::set<std::string> LoaderPidsNaming(const std::string& loaderLog, const std::string& needle) {
    std::set<std::string> pids;
    std::istringstream lines(loaderLog);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(needle) != std::string::npos) {
            const auto start = line.find_first_not_of(' ');
            const auto colon = line.find(':');
            if (start != std::string::npos && colon != std::string::npos && colon > start) {
                pids.insert(line.substr(start, colon - start));
            }
        }
    }
    return pids;
}

// The network stack lives only in the helper program: the programs do not link it, a command
// without a transfer never starts the helper, and a transfer maps it in the helper alone.
TEST_F(UpdateCliTest, OnlyTheNetworkHelperLoadsTheNetworkLibrary) {
    for (const char* program : {"pointrixctl", "pointrix"}) {
        const fs::path file = BinDir() / program;
        if (!fs::exists(file)) {
            continue;  // a build without the window
        }
        // ldd also lists libraries that come in through other libraries, so an indirect link would
        // be found too.
        const auto ldd = RunProcess("/usr/bin/ldd", {file.string()});
        ASSERT_EQ(ldd.exitCode, 0) << ldd.err;
        EXPECT_EQ(ldd.out.find("libcurl"), std::string::npos) << program << "\n" << ldd.out;
    }

    // The loader names every library it maps, in each process it runs in.
    std::vector<std::string> env = kNoProxy;
    // The loader writes this log to the error output, and child processes inherit the setting, so
    // the helper's lines end up in the same text.
    env.push_back("LD_DEBUG=files");
    const auto run = [&](std::vector<std::string> args) {
        std::vector<std::string> all = {"--product-dir", ProductDataDir().string(), "--data-dir",
                                        data_.string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess((BinDir() / "pointrixctl").string(), all, env);
    };
    const auto catalog = run({"catalog"});
    ASSERT_EQ(catalog.exitCode, 0) << catalog.err;
    // Proves that the log was on. Without it, the two checks below would pass on an empty text.
    EXPECT_NE(catalog.err.find("file="), std::string::npos) << "the loader said nothing";
    EXPECT_EQ(catalog.err.find("libcurl"), std::string::npos);
    EXPECT_EQ(catalog.err.find("pointrix-http"), std::string::npos);

    ServeVersion("2.5.0");
    const auto check = run({"update", "check", "--server", server_.Url("/upd/")});
    ASSERT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.out.find("remote version: 2.5.0"), std::string::npos) << check.out;
    // The loader says which file needs a library, so these lines give the process in which that
    // program runs.
    const auto tool =
        LoaderPidsNaming(check.err, "needed by " + (BinDir() / "pointrixctl").string());
    const auto helper =
        LoaderPidsNaming(check.err, "needed by " + (BinDir() / "pointrix-http").string());
    // Must be an ASSERT, as the only element is dereferenced below.
    ASSERT_EQ(tool.size(), 1u) << check.err;
    ASSERT_FALSE(helper.empty()) << check.err;  // one helper process per transfer
    // The helper has to be a process of its own, not code running inside the tool.
    EXPECT_FALSE(helper.contains(*tool.begin()));
    // Equal sets say two things at once: the helper processes all loaded the library, and no other
    // process did.
    EXPECT_EQ(LoaderPidsNaming(check.err, "libcurl"), helper) << check.err;
}

// Without a network helper it can start the program still runs; a transfer fails with the
// reason.
TEST_F(UpdateCliTest, AMissingNetworkHelperFailsTheTransferClearly) {
    struct Case {
        const char* folder;
        const char* helperContent;  // nullptr: no helper at all
        const char* reason;
    };
    const Case cases[] = {
        {"alone", nullptr, "No such file or directory"},
        {"plain", "#!/bin/sh\n", "Permission denied"},  // not executable
    };
    ServeVersion("2.5.0");
    for (const auto& c : cases) {
        const fs::path folder = work_ / c.folder;
        // A folder per case, so that the helper file of one cannot affect the other.
        fs::create_directories(folder);
        // Only the program is copied. It looks for the helper in its own folder, so the real one
        // in the build folder is not found.
        fs::copy_file(BinDir() / "pointrixctl", folder / "pointrixctl");
        if (c.helperContent != nullptr) {
            ASSERT_TRUE(WriteFile(folder / "pointrix-http", c.helperContent));
            // Without the execute permission the file exists but cannot be started, which gives a
            // different reason than a missing file.
            fs::permissions(folder / "pointrix-http",
                            fs::perms::owner_read | fs::perms::owner_write);
        }
        const auto result = RunProcess((folder / "pointrixctl").string(),
                                       {"--trace", "--product-dir", product_.string(), "--data-dir",
                                        data_.string(), "update", "check"},
                                       kNoProxy);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("the network helper " + (folder / "pointrix-http").string() +
                                  " cannot be started: " + c.reason),
                  std::string::npos)
            << result.err;
        // The usual message of a failed check must appear as well as the reason.
        EXPECT_NE(result.err.find("cannot read"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace pointrix::test
