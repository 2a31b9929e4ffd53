/*
 * Runs the version checks and the installer download against a test HTTP server and compares the
 * outcomes with what each served text or archive should lead to. The base fixture holds the
 * server, the transfer and short time limits; a test serves a reply under a path, calls the flow,
 * then looks at the result, the request log or the files left behind. The installer fixture adds a
 * scratch folder and a signing key whose public half is on disk before the test body starts. A
 * reply must be served before the call that fetches it, and serving the same path again replaces
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_archives.h"
#include "support/test_http_server.h"
#include "support/test_keys.h"
#include "update/update_flows.h"
#include "update/update_state.h"
#include "update/version_compare.h"

namespace pointrix::update {
namespace {

namespace fs = std::filesystem;
using test::TestReply;

TestReply Text(std::string body) {
    TestReply reply;
    reply.body = std::move(body);
    return reply;
}

class UpdateFlowTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no check runs against a
        // server that did not start.
        ASSERT_TRUE(server_.Running());
        // Short limits keep the unreachable port and the stalled reply further down from holding
        // up the run.
        options_.connectTimeoutSeconds = 2;
        options_.lowSpeedSeconds = 1;
        // The requests go to this machine; a proxy configured on it could otherwise take them
        // before they reach server_.
        options_.useSystemProxy = false;
    }
    // The trailing slash matters: the software check asks for /upd/version, so it puts "version"
    // straight after this address. The firmware address has no slash, and its check adds
    // "/mouse/version".
    std::string UpgradeUrl() const { return server_.Url("/upd/"); }
    std::string FirmwareUrl() const { return server_.Url("/fw"); }

    test::TestHttpServer server_;
    HttpTransfer transfer_;
    HttpOptions options_;
};

// The default for remembered copies remote, so remote has to be declared first. Rows spell it out
// only where blanks are trimmed off; rows that end quietly never have it read.
struct CheckCase {
    std::string remote;
    CheckOutcome outcome;
    std::string remembered = remote;  // what the check keeps of it
};

TEST_F(UpdateFlowTest, SoftwareCheckAgainstServerTexts) {
    // Trimming comes before the length limit: "\t1.0.3.1234\n\n" is 13 characters as served but 10
    // once trimmed, and passes. "x.y.z" is accepted as text and its parts read as 0, so it ends as
    // NotNewer rather than EndedQuietly.
    const CheckCase cases[] = {
        {"1.0.10", CheckOutcome::Newer},
        {"1.0.3", CheckOutcome::NotNewer},
        {"1.0.2", CheckOutcome::NotNewer},
        {"1.0.3.1", CheckOutcome::Newer},  // a different number of parts counts as newer
        {"x.y.z", CheckOutcome::NotNewer},
        {"1.0.3.12345", CheckOutcome::EndedQuietly},  // 11 characters
        {"1.0.3.1234", CheckOutcome::Newer},          // 10 characters
        {"", CheckOutcome::EndedQuietly},
        {"../../x", CheckOutcome::EndedQuietly},
        {"1.0/../x", CheckOutcome::EndedQuietly},
        // Blanks and line ends around the text are not part of it.
        {"1.0.4\n", CheckOutcome::Newer, "1.0.4"},
        {" 1.0.3 \r\n", CheckOutcome::NotNewer, "1.0.3"},
        {"\t1.0.3.1234\n\n", CheckOutcome::Newer, "1.0.3.1234"},  // 10 once trimmed
        {"1.0.3.12345\n", CheckOutcome::EndedQuietly},
        {" \r\n", CheckOutcome::EndedQuietly},
        {"1.0 4", CheckOutcome::EndedQuietly},
        {"1.0\n4", CheckOutcome::EndedQuietly},
        {"1.0%2F", CheckOutcome::EndedQuietly},
        {"<html>", CheckOutcome::EndedQuietly},
        {std::string(4000, '9'), CheckOutcome::EndedQuietly},
    };
    for (const auto& c : cases) {
        server_.Serve("/upd/version", Text(c.remote));
        const VersionCheck check = CheckSoftwareVersion(UpgradeUrl(), "1.0.3", transfer_, options_);
        EXPECT_EQ(check.outcome, c.outcome) << c.remote;
        if (c.outcome == CheckOutcome::EndedQuietly) {
            EXPECT_EQ(check.remoteVersion, "") << c.remote;
        } else {
            EXPECT_EQ(check.remoteVersion, c.remembered);
            // A version handed to DownloadInstaller becomes part of a request path and a file
            // name, so whatever the check keeps has to meet the plain-text rule.
            EXPECT_TRUE(IsSafeVersionText(check.remoteVersion));
        }
    }
    // The last row, 4000 nines, is refused because of its text, so its request still appears in
    // the log.
    EXPECT_EQ(server_.Requests().back().path, "/upd/version");
}

TEST_F(UpdateFlowTest, SoftwareCheckEndsQuietlyWithoutAServer) {
    EXPECT_EQ(CheckSoftwareVersion(UpgradeUrl(), "1.0.3", transfer_, options_).outcome,
              CheckOutcome::EndedQuietly);  // 404
    EXPECT_EQ(CheckSoftwareVersion("", "1.0.3", transfer_, options_).outcome,
              CheckOutcome::EndedQuietly);
    server_.Serve("/upd/version", Text("1.0.9"));
    // A newer version is being served by now, so a quiet end can only come from the empty local
    // version. The unchanged request count shows that the check gives up before it asks the
    // server.
    const std::size_t asked = server_.Requests().size();
    EXPECT_EQ(CheckSoftwareVersion(UpgradeUrl(), "", transfer_, options_).outcome,
              CheckOutcome::EndedQuietly);
    EXPECT_EQ(server_.Requests().size(), asked);
    EXPECT_EQ(CheckSoftwareVersion("http://127.0.0.1:1/", "1.0.3", transfer_, options_).outcome,
              CheckOutcome::EndedQuietly);
    TestReply stall = Text("1.0.9");
    // Only "1." of the five characters arrives before the reply stalls. The fragment must not be
    // taken for a version.
    stall.stallAfterBytes = 2;
    server_.Serve("/upd/version", stall);
    EXPECT_EQ(CheckSoftwareVersion(UpgradeUrl(), "1.0.3", transfer_, options_).outcome,
              CheckOutcome::EndedQuietly);
}

// Firmware versions are compared as one number and may have at most 9 characters after trimming,
// where software versions may have 10. " 123456789 \r\n" is 13 characters as served and 9 trimmed,
// so it passes.
TEST_F(UpdateFlowTest, FirmwareCheck) {
    const CheckCase cases[] = {
        {"106", CheckOutcome::Newer},
        {"105", CheckOutcome::NotNewer},
        {"1A5", CheckOutcome::NotNewer},  // reads as 1
        {"123456789", CheckOutcome::Newer},
        {"1234567890", CheckOutcome::EndedQuietly},  // 10 characters
        {"106\n", CheckOutcome::Newer, "106"},
        {" 123456789 \r\n", CheckOutcome::Newer, "123456789"},
        {"1234567890\n", CheckOutcome::EndedQuietly},
        {"", CheckOutcome::EndedQuietly},
        {"../1", CheckOutcome::EndedQuietly},
    };
    for (const auto& c : cases) {
        server_.Serve("/fw/mouse/version", Text(c.remote));
        const VersionCheck check = CheckFirmwareVersion(FirmwareUrl(), "105", transfer_, options_);
        EXPECT_EQ(check.outcome, c.outcome) << c.remote;
        // The remembered text is not checked for quiet rows, because a quiet firmware check may
        // still carry one, as the case after the loop shows.
        if (c.outcome != CheckOutcome::EndedQuietly) {
            EXPECT_EQ(check.remoteVersion, c.remembered);
        }
    }
    EXPECT_EQ(server_.Requests().back().path, "/fw/mouse/version");

    // Without a local version the remote one is remembered but not compared.
    server_.Serve("/fw/mouse/version", Text("106"));
    // Unlike the software check, an empty local version does not stop the request here.
    const VersionCheck noLocal = CheckFirmwareVersion(FirmwareUrl(), "", transfer_, options_);
    EXPECT_EQ(noLocal.outcome, CheckOutcome::EndedQuietly);
    EXPECT_EQ(noLocal.remoteVersion, "106");
}

TEST(UpdateState, AQuietCheckForgetsTheVersionButKeepsTheState) {
    UpdateState state;
    VersionCheck newer;
    newer.outcome = CheckOutcome::Newer;
    newer.remoteVersion = "1.2.0";
    ApplySoftwareCheck(state, newer);
    EXPECT_EQ(state.software, kUpdateAvailable);
    EXPECT_EQ(state.remoteSoftwareVersion, "1.2.0");
    EXPECT_EQ(state.firmware, kUpdateUnchecked);

    // A default VersionCheck leaves the earlier kUpdateAvailable in place but overwrites the
    // version with its empty text. Code reading the state must therefore cope with an available
    // update whose version is unknown.
    ApplySoftwareCheck(state, VersionCheck{});
    EXPECT_EQ(state.software, kUpdateAvailable);
    EXPECT_EQ(state.remoteSoftwareVersion, "");

    VersionCheck remembered;  // a remote firmware version without a local one to compare
    remembered.remoteVersion = "106";
    ApplyFirmwareCheck(state, remembered);
    EXPECT_EQ(state.firmware, kUpdateUnchecked);
    EXPECT_EQ(state.remoteFirmwareVersion, "106");
    // The same version text with a real outcome now moves the firmware state from unchecked to
    // none.
    remembered.outcome = CheckOutcome::NotNewer;
    ApplyFirmwareCheck(state, remembered);
    EXPECT_EQ(state.firmware, kUpdateNone);
}

// The middle is dropped, so "105" and "1A05" both give "1" and "05". A text shorter than two
// characters is used whole for the second part, and an empty one gives two empty parts.
TEST(VersionDisplayParts, FirstAndLastTwoCharacters) {
    EXPECT_EQ(VersionDisplayParts("105"), (std::pair<std::string, std::string>{"1", "05"}));
    EXPECT_EQ(VersionDisplayParts("1A05"), (std::pair<std::string, std::string>{"1", "05"}));
    EXPECT_EQ(VersionDisplayParts("7"), (std::pair<std::string, std::string>{"7", "7"}));
    EXPECT_EQ(VersionDisplayParts(""), (std::pair<std::string, std::string>{}));
}

class InstallerDownloadTest : public UpdateFlowTest {
  protected:
    void SetUp() override {
        // This override replaces the base SetUp, so without the call the time limits and the proxy
        // setting would stay at their defaults.
        UpdateFlowTest::SetUp();
        ASSERT_TRUE(signer_.Valid());
        ASSERT_TRUE(test::WriteFile(keyFile_, signer_.PublicPem()));
    }

    // Serves the installer archive of version with the given entries.
    void ServeArchive(const std::string& version, const std::vector<test::TestZipEntry>& entries) {
        const auto zip = work_ / "served.zip";
        ASSERT_TRUE(test::WriteTestZip(zip, entries));
        // The reply is registered with one slash although the client asks for /upd///, so the
        // server has to match the two. served.zip itself stays outside temp_, where it cannot
        // disturb the checks on that folder.
        server_.Serve("/upd/" + InstallerArchiveName(version), Text(test::ReadFile(zip)));
    }

    // Progress values are appended in the order they are reported, so front and back are the first
    // and last ones. With a null pointer the callback is still passed but drops them.
    InstallerDownload Download(const std::string& version, std::vector<int>* progress = nullptr) {
        return DownloadInstaller(
            UpgradeUrl(), version, temp_, keyFile_, transfer_,
            [progress](int p) {
                if (progress != nullptr) {
                    progress->push_back(p);
                }
            },
            options_);
    }

    // Has to come before temp_ and keyFile_, whose initializers use it; members are initialized in
    // the order they are declared.
    test::TempDir work_;
    fs::path temp_ = work_ / "data" / "temp";
    fs::path keyFile_ = work_ / "publisher.pub";
    test::TestSigningKey signer_;
    const std::string installer_ = "#!/bin/sh\nexit 0\n" + std::string(30000, '#');
};

TEST_F(InstallerDownloadTest, SignedInstallerIsKept) {
    ServeArchive("1.2.0", {{"Mouse-Setup-1.2.0.exe", installer_},
                           {"Mouse-Setup-1.2.0.exe.sig", signer_.Sign(installer_)},
                           {"notes/readme.txt", "hi"}});
    std::vector<int> progress;
    const InstallerDownload result = Download("1.2.0", &progress);
    EXPECT_EQ(result.httpResult, kHttpComplete);
    EXPECT_TRUE(result.archiveDownloaded);
    EXPECT_TRUE(result.extracted);
    EXPECT_TRUE(result.verified);
    EXPECT_EQ(result.installer, temp_ / "Mouse-Setup-1.2.0.exe");
    EXPECT_EQ(test::ReadFile(result.installer), installer_);
    EXPECT_FALSE(fs::exists(temp_ / "Mouse-Setup-1.2.0.zip"));  // unpacked, then removed
    EXPECT_FALSE(fs::exists(temp_ / "notes"));  // only the installer and its signature
    // Stops the test here, since front and back on an empty vector are undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // The archive address: the upgrade address, two slashes, the archive name.
    EXPECT_EQ(server_.Requests().back().path, "/upd///Mouse-Setup-1.2.0.zip");
}

TEST_F(InstallerDownloadTest, UnverifiedInstallersAreDeleted) {
    std::string tampered = installer_;
    // Index 12 is the "i" of "exit", after the 10 characters of the first line. The length stays
    // the same, so only the signature can give the change away.
    tampered[12] = 'X';
    // Its signature is well formed but does not belong to the key in keyFile_.
    const test::TestSigningKey stranger;
    const std::vector<std::vector<test::TestZipEntry>> archives = {
        {{"Mouse-Setup-1.2.0.exe", tampered},
         {"Mouse-Setup-1.2.0.exe.sig", signer_.Sign(installer_)}},
        {{"Mouse-Setup-1.2.0.exe", installer_},
         {"Mouse-Setup-1.2.0.exe.sig", stranger.Sign(installer_)}},
        {{"Mouse-Setup-1.2.0.exe", installer_}},  // no signature at all
        {{"Mouse-Setup-1.2.0.exe", installer_}, {"Mouse-Setup-1.2.0.exe.sig", "short"}},
    };
    for (std::size_t i = 0; i < archives.size(); ++i) {
        ServeArchive("1.2.0", archives[i]);
        const InstallerDownload result = Download("1.2.0");
        // installerFound reports what the archive held and stays true after the file is deleted;
        // only verified and a non-empty installer path mean there is something to run.
        EXPECT_TRUE(result.installerFound) << i;
        EXPECT_FALSE(result.verified) << i;
        EXPECT_TRUE(result.installer.empty()) << i;
        EXPECT_FALSE(fs::exists(temp_ / "Mouse-Setup-1.2.0.exe")) << i;
        EXPECT_FALSE(fs::exists(temp_ / "Mouse-Setup-1.2.0.exe.sig")) << i;
    }
}

TEST_F(InstallerDownloadTest, WithoutTheKeyNothingVerifies) {
    ServeArchive("1.2.0", {{"Mouse-Setup-1.2.0.exe", installer_},
                           {"Mouse-Setup-1.2.0.exe.sig", signer_.Sign(installer_)}});
    // The archive is correctly signed, so the absent key file alone makes the verification fail.
    fs::remove(keyFile_);
    const InstallerDownload result = Download("1.2.0");
    EXPECT_FALSE(result.verified);
    EXPECT_FALSE(fs::exists(temp_ / "Mouse-Setup-1.2.0.exe"));
}

TEST_F(InstallerDownloadTest, MissingPiecesEndWithoutAnInstaller) {
    // No archive on the server.
    InstallerDownload result = Download("1.2.0");
    EXPECT_EQ(result.httpResult, kHttpFailed);
    EXPECT_FALSE(result.archiveDownloaded);
    EXPECT_FALSE(result.installerFound);

    // An archive without the installer.
    ServeArchive("1.2.0", {{"other.exe", installer_}});
    result = Download("1.2.0");
    // Extraction counts as successful even when the installer is not among the entries, so
    // extracted alone says nothing about installerFound.
    EXPECT_TRUE(result.extracted);
    EXPECT_FALSE(result.installerFound);

    // A broken archive is named for what it is and leaves nothing behind.
    server_.Serve("/upd/Mouse-Setup-1.2.0.zip", Text("PK not really"));
    result = Download("1.2.0");
    EXPECT_TRUE(result.archiveDownloaded);
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(result.zipFailure, ZipFailure::kNotZip);
    // temp_ is shared by the steps of this test, so an empty folder also shows that other.exe from
    // the step before is not there.
    EXPECT_TRUE(fs::is_empty(temp_));
    EXPECT_FALSE(result.installerFound);
}

TEST_F(InstallerDownloadTest, UnsafeVersionsAreNeverRequested) {
    const std::size_t before = server_.Requests().size();
    for (const char* version : {"", "../1", "1/2", "1.0\n", "a b"}) {
        const InstallerDownload result = Download(version);
        EXPECT_FALSE(result.archiveDownloaded) << version;
    }
    // The version is refused before any connection is made; "../1" or "1/2" would otherwise change
    // the path that is requested.
    EXPECT_EQ(server_.Requests().size(), before);
}

}  // namespace
}  // namespace pointrix::update
