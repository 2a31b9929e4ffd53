/*
 * Runs the real pointrixctl program as a separate process and checks its firmware commands by exit
 * code, output and the version the mouse reports afterwards. The mouse is simulated and keeps its
 * state in a file under the test's temporary folder, so an upgrade made by one run is seen by the
 * next. Tests build zip archives holding a simulated image and usually a signature, then pass them
 * by path or offer them through a local HTTP server. Upgrade trusts the test key, while plain Ctl
 * leaves the key choice to the arguments.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "device/firmware/image_streaming.h"
#include "device/sim/simulated_upgrade.h"
#include "support/child_process.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_archives.h"
#include "support/test_http_server.h"
#include "support/test_keys.h"
#include "support/test_paths.h"
#include "update/firmware_files.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// The test servers directly; anything else into the test run's dead-end proxy.
const std::vector<std::string> kNoProxy = {"no_proxy=127.0.0.1", "NO_PROXY=127.0.0.1"};

// The shipped product data with the simulated Vireo (firmware 105), one state file per test.
class FirmwareCli : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        // The tool takes its trusted key from a file, so the public half must be on disk before
        // the first Upgrade call.
        ASSERT_TRUE(WriteFile(key_, signer_.PublicPem()));
    }

    ProcessResult Ctl(std::vector<std::string> args, const std::string& simulate = "vireo") {
        return RunProcess((BinDir() / "pointrixctl").string(), CtlArgs(std::move(args), simulate),
                          kNoProxy);
    }

    // Puts the options every run shares in front of the command. Config, data and mouse state lie
    // under tmp_, which keeps tests apart from each other while runs within one test share the
    // same mouse.
    std::vector<std::string> CtlArgs(std::vector<std::string> args, const std::string& simulate) {
        std::vector<std::string> all = {"--config-dir",  (tmp_ / "cfg").string(),
                                        "--product-dir", ProductDataDir().string(),
                                        "--data-dir",    (tmp_ / "data").string(),
                                        "--simulate",    simulate,
                                        "--sim-state",   (tmp_ / "mouse.state").string()};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    // `firmware upgrade` with the test key as the trusted one.
    ProcessResult Upgrade(std::vector<std::string> args, const std::string& simulate = "vireo") {
        // These go in front, so callers pass just what follows: an archive path, --download or
        // other options.
        args.insert(args.begin(), {"firmware", "upgrade", "--publisher-key", key_.string()});
        return Ctl(args, simulate);
    }

    // The image signed by signer (the test key unless given; none when null).
    fs::path MakeArchive(const std::string& version, std::uint16_t release,
                         const std::string& name = {}, const TestSigningKey* signer = nullptr,
                         bool sign = true, std::size_t imageLength = 2000) {
        // The release number carries the version's digits in hex: version 112 goes with 0x0112,
        // and the mouse then reports 1.12.
        const auto bytes = device::BuildSimulatedFirmwareImage(release, imageLength);
        const std::string image(bytes.begin(), bytes.end());
        // The archive name can be chosen freely, but the image inside keeps the name made from the
        // version. A test can thus hide the version from the file name alone.
        const fs::path zip = tmp_ / (name.empty() ? device::FirmwareArchiveName(version) : name);
        std::vector<TestZipEntry> entries = {{device::FirmwareImageName(version), image}};
        if (sign) {
            // The signature is a second entry named after the image with .sig added, and it covers
            // the image bytes, not the zip.
            entries.push_back({device::FirmwareImageName(version) + ".sig",
                               (signer != nullptr ? *signer : signer_).Sign(image)});
        }
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a path.
        EXPECT_TRUE(WriteTestZip(zip, entries));
        return zip;
    }

    // Sets up the two things a download needs: a version file with the bare version text, and the
    // archive under the name derived from that version. The file on disk is called served.zip; the
    // name the tool sees comes from the URL.
    void ServeFirmware(const std::string& version, std::uint16_t release) {
        TestReply text;
        text.body = version;
        server_.Serve("/fw/mouse/version", text);
        TestReply archive;
        archive.body = ReadFile(MakeArchive(version, release, "served.zip"));
        server_.Serve("/fw/mouse/" + device::FirmwareArchiveName(version), archive);
    }

    // Asks the mouse through a fresh run of the tool, so the answer comes from the saved state and
    // not from what an upgrade printed. The info command writes the version with a dot, 1.05,
    // where the update check writes 105.
    std::string Local() {
        const auto r = Ctl({"--json", "info"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out, nullptr, false).value("firmware", "");
    }

    TestHttpServer server_;
    TempDir tmp_;
    TestSigningKey signer_;
    // Built from tmp_, so it must stay declared after it: members are initialised in the order of
    // declaration.
    fs::path key_ = tmp_ / "test-publisher.pub";
};

TEST_F(FirmwareCli, UpgradeFromALocalArchive) {
    EXPECT_EQ(Local(), "1.05");
    const fs::path zip = MakeArchive("112", 0x0112);
    const auto r = Upgrade({zip.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("firmware 112 sent"), std::string::npos) << r.out;
    // The archive belongs to the user, so the upgrade must leave it where it was.
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_EQ(Local(), "1.12");
}

TEST_F(FirmwareCli, DownloadOnlyWhenNewer) {
    ServeFirmware("108", 0x0108);
    const std::string server = server_.Url("/fw");
    auto check =
        Ctl({"update", "check", "--server", server_.Url("/none/"), "--firmware-server", server});
    // No software version file there: the software check fails first, as before.
    EXPECT_EQ(check.exitCode, 1);

    const auto r = Upgrade({"--download", "--firmware-server", server});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Local(), "1.08");
    // The mouse is now at 108, the same as the server. Nothing is sent, and that counts as
    // success, not as an error.
    const auto again = Upgrade({"--download", "--firmware-server", server});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("no newer firmware (local 108, remote 108)"), std::string::npos)
        << again.out;
}

TEST_F(FirmwareCli, UpdateCheckShowsBothFirmwareVersions) {
    ServeFirmware("10A", 0x010A);
    TestReply software;
    software.body = "0.0.1";
    // With a software version to read, the check gets past its first part, so the results below
    // depend on the firmware part.
    server_.Serve("/sw/version", software);
    const auto r = Ctl({"--json", "update", "check", "--server", server_.Url("/sw/"),
                        "--firmware-server", server_.Url("/fw")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(out.is_object()) << r.out;
    EXPECT_EQ(out["firmware"]["local"], "105");
    EXPECT_EQ(out["firmware"]["remote"], "10A");
    EXPECT_EQ(out["firmware"]["newer"], false);  // "10A" reads as 10, below 105
    // A missing firmware version file does not fail the whole check: the exit code stays 0 and the
    // firmware is shown as unknown, with the reason.
    const auto text = Ctl({"update", "check", "--server", server_.Url("/sw/"), "--firmware-server",
                           server_.Url("/nothing")});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("firmware newer:  unknown"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("cannot read"), std::string::npos) << text.out;
    // Nobody listens on this port, so the connection itself fails. That gets a message other than
    // the one for a server that answers without the file, and it names the full address, with
    // /mouse/version added to the given base.
    const ClosedLocalPort closed;
    const auto unreachable = Ctl({"update", "check", "--server", server_.Url("/sw/"),
                                  "--firmware-server", closed.Url("/fw")});
    EXPECT_EQ(unreachable.exitCode, 0) << unreachable.err;
    EXPECT_NE(
        unreachable.out.find("cannot reach the server (" + closed.Url("/fw/mouse/version") + ")"),
        std::string::npos)
        << unreachable.out;
}

TEST_F(FirmwareCli, AReceiverComparesItsOwnVersion) {
    const std::string receiver = "talon_wireless:receiver";
    ServeFirmware("108", 0x0108);
    TestReply software;
    software.body = "0.0.1";
    server_.Serve("/sw/version", software);
    // Run before and after the upgrade with the same arguments, so the two results differ just by
    // what the upgrade changed.
    auto check = [&] {
        const auto r = Ctl({"--json", "update", "check", "--server", server_.Url("/sw/"),
                            "--firmware-server", server_.Url("/fw")},
                           receiver);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The return type is deduced as a value, so the firmware part is copied out before the
        // parsed document it sits in is destroyed.
        return nlohmann::json::parse(r.out, nullptr, false)["firmware"];
    };
    const auto before = check();
    EXPECT_EQ(before["local"], "107");  // the receiver's two version bytes 01 07
    EXPECT_EQ(before["newer"], true);
    // The receiver has to be named here as well, since Upgrade simulates the vireo mouse by
    // default.
    const auto r = Upgrade({"--download", "--firmware-server", server_.Url("/fw")}, receiver);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto after = check();
    EXPECT_EQ(after["local"], "108");
    EXPECT_EQ(after["newer"], false);
}

// Each case must end with exit code 1 and exactly one line on stderr that contains the given
// words. They run through Ctl without the test key, because the errors expected here are not about
// signatures.
TEST_F(FirmwareCli, FailuresExitOneWithOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* mentions;
    };
    const fs::path noImage = tmp_ / "firmware-120.zip";
    ASSERT_TRUE(WriteTestZip(noImage, {{"readme.txt", "nothing here"}}));
    // The archive is sound, but latest.zip does not tell its version. The same file is used again
    // at the end with --version 120, which must then succeed.
    const fs::path unnamed = MakeArchive("120", 0x0120, "latest.zip");
    const ClosedLocalPort closed;
    const Case cases[] = {
        {"no archive and no --download", {"firmware", "upgrade"}, "either"},
        {"both", {"firmware", "upgrade", noImage.string(), "--download"}, "either"},
        {"archive without image", {"firmware", "upgrade", noImage.string()}, "no firmware image"},
        {"missing archive",
         {"firmware", "upgrade", (tmp_ / "firmware-9.zip").string()},
         "does not exist"},
        {"unnamed archive", {"firmware", "upgrade", unnamed.string()}, "--version"},
        {"server gone",
         {"firmware", "upgrade", "--download", "--firmware-server", server_.Url("/absent")},
         "cannot read"},
        {"nobody at the server's address",
         {"firmware", "upgrade", "--download", "--firmware-server", closed.Url("/fw")},
         "cannot reach the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Ctl(c.args);
        EXPECT_EQ(r.exitCode, 1);
        // Counting line ends catches both a second message and a last line left without its end.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
    const auto named = Upgrade({unnamed.string(), "--version", "120"});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(Local(), "1.20");
}

// The temporary folder on a 16 KiB memory file system of the tool's own (a private user and
// mount namespace), too small for the 64 KiB image: the tool says the disk is full.
TEST_F(FirmwareCli, AFullDiskIsNamed) {
    const std::string unshare = "/usr/bin/unshare";
    // Not every system lets an ordinary user create these namespaces, so a harmless command is
    // tried first and the test is skipped if that fails.
    if (!fs::exists(unshare) || RunProcess(unshare, {"-rm", "true"}).exitCode != 0) {
        GTEST_SKIP() << "no private mount namespace here (unshare -rm)";
    }
    const fs::path temp = tmp_ / "data" / "temp";
    // The folder has to exist before the shell can mount over it.
    fs::create_directories(temp);
    const fs::path zip = MakeArchive("112", 0x0112, {}, nullptr, true, 64 * 1024);
    // The shell receives the temporary folder as $0 and the tool with its arguments as $@. The &&
    // keeps the tool from running on the normal disk if the mount fails, and exec puts the tool in
    // the shell's place, so the exit code is the tool's own.
    std::vector<std::string> args = {
        "-rm",         "sh",
        "-c",          "mount -t tmpfs -o size=16k tmpfs \"$0\" && exec \"$@\"",
        temp.string(), (BinDir() / "pointrixctl").string()};
    // The vector returned by CtlArgs lives until the loop ends, so its strings can be moved out.
    for (std::string& arg : CtlArgs(
             {"firmware", "upgrade", "--publisher-key", key_.string(), zip.string()}, "vireo")) {
        args.push_back(std::move(arg));
    }
    const auto r = RunProcess(unshare, args, kNoProxy);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("cannot be unpacked: disk full"), std::string::npos) << r.err;
    // The mouse state lies outside the small file system and the mount ended with its namespace,
    // so this ordinary run can read the version, which must be unchanged.
    EXPECT_EQ(Local(), "1.05");
}

TEST_F(FirmwareCli, SignatureRulesForLocalAndDownloadedArchives) {
    const TestSigningKey stranger;
    // The server offers a properly signed, newer 108, so the case that joins --unsigned with
    // --download is refused for its options and not for lack of an update.
    ServeFirmware("108", 0x0108);
    const std::string server = server_.Url("/fw");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* mentions;  // in stderr
        const char* local;     // the mouse's version afterwards
    };
    const std::string unsignedZip = MakeArchive("110", 0x0110, {}, nullptr, false).string();
    const std::string strangerZip = MakeArchive("111", 0x0111, {}, &stranger).string();
    const std::string signedZip = MakeArchive("112", 0x0112).string();
    const std::string keyOption = key_.string();
    // The order matters, because all cases share one mouse. The five refusals come first and must
    // leave it at 1.05; then the unsigned archive takes it to 1.10 and the signed one to 1.12.
    const Case cases[] = {
        {"unsigned",
         {"firmware", "upgrade", "--publisher-key", keyOption, unsignedZip},
         1,
         "holds no signature",
         "1.05"},
        {"signed by another key",
         {"firmware", "upgrade", "--publisher-key", keyOption, strangerZip},
         1,
         "does not verify",
         "1.05"},
        {"test-signed, but only the shipped key trusted",
         {"firmware", "upgrade", signedZip},
         1,
         "does not verify",
         "1.05"},
        {"--unsigned with --download",
         {"firmware", "upgrade", "--unsigned", "--download", "--firmware-server", server},
         1,
         "local archive only",
         "1.05"},
        {"--unsigned and a key",
         {"firmware", "upgrade", "--unsigned", "--publisher-key", keyOption, unsignedZip},
         1,
         "not both",
         "1.05"},
        {"--unsigned", {"firmware", "upgrade", "--unsigned", unsignedZip}, 0, "warning", "1.10"},
        {"signed", {"firmware", "upgrade", "--publisher-key", keyOption, signedZip}, 0, "", "1.12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Ctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(Local(), c.local);
        // Nothing of any archive stays in the temporary folder.
        const fs::path temp = tmp_ / "data" / "temp";
        // The tool may never have made the folder, when it stops before unpacking, so a missing
        // folder is as good as an empty one.
        EXPECT_TRUE(!fs::exists(temp) || fs::is_empty(temp));
    }
    // A download is checked the same way: one signed by another key never reaches the mouse.
    TestReply archive;
    archive.body = ReadFile(MakeArchive("120", 0x0120, "served-120.zip", &stranger));
    server_.Serve("/fw/mouse/" + device::FirmwareArchiveName("120"), archive);
    TestReply text;
    // The mouse is at 112 by now, so the offered version must be higher. With 108 the tool would
    // report no newer firmware and never reach the signature.
    text.body = "120";
    server_.Serve("/fw/mouse/version", text);
    const auto r = Upgrade({"--download", "--firmware-server", server});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("does not verify"), std::string::npos) << r.err;
    EXPECT_EQ(Local(), "1.12");
}

// Ctrl+C once the image goes to the mouse stops nothing: the tool says so,
// and the upgrade ends as it would have.
TEST_F(FirmwareCli, CtrlCDuringTheTransferSaysTheUpgradeGoesOn) {
    // The largest image allowed makes the transfer last as long as possible, leaving time for the
    // signal to arrive in the middle of it.
    const fs::path zip =
        MakeArchive("112", 0x0112, {}, nullptr, true, device::kMaxFirmwareImageLength);
    const fs::path output = tmp_ / "upgrade.txt";
    // RunProcess hands back a finished result, but here the test has to act while the tool runs.
    // Its output therefore goes to a file that can be read meanwhile.
    ChildProcess upgrade((BinDir() / "pointrixctl").string(),
                         {"--config-dir", (tmp_ / "cfg").string(), "--product-dir",
                          ProductDataDir().string(), "--data-dir", (tmp_ / "data").string(),
                          "--simulate", "vireo", "--sim-state", (tmp_ / "mouse.state").string(),
                          "firmware", "upgrade", "--publisher-key", key_.string(), zip.string()},
                         kNoProxy, output);
    ASSERT_TRUE(upgrade.Started());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the line that announces the transfer, since an interrupt before that point would
    // not test the transfer. After 60 seconds the loop gives up, and the check below fails if the
    // tool has not got that far.
    while (ReadFile(output).find("firmware: sending 112") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(ReadFile(output).find("keep it connected"), std::string::npos) << ReadFile(output);
    ASSERT_TRUE(upgrade.Signal(SIGINT));
    // Exit code 0 shows that the signal did not end the process and that the upgrade ran to
    // completion.
    EXPECT_EQ(upgrade.Wait(120000), 0) << ReadFile(output);
    const std::string said = ReadFile(output);
    EXPECT_NE(said.find("the upgrade is not stopped: a mouse left half-written may not start"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("pointrixctl ends when the upgrade has finished"), std::string::npos)
        << said;
    EXPECT_NE(said.find("firmware 112 sent"), std::string::npos) << said;
    EXPECT_EQ(Local(), "1.12");
}

}  // namespace
}  // namespace pointrix::test
