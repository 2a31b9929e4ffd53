/*
 * Drives a firmware upgrade from end to end against a local HTTP server and a simulated mouse. A
 * test packs an image and its signature into a zip, serves it or hands over its path, runs the
 * upgrade, and then compares the returned result, the steps and pauses collected by the hooks, and
 * what the mouse says it received. The step list grows from run to run, so tests with several runs
 * clear it in between. A mouse keeps the release it installed, so cases that expect the old
 * release need a mouse that has not been upgraded yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/protocol/upgrade_packets.h"
#include "support/device_test_support.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_archives.h"
#include "support/test_http_server.h"
#include "support/test_keys.h"
#include "support/test_paths.h"
#include "update/firmware_files.h"
#include "update/firmware_upgrade.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using namespace device;

// The same release in two forms: the digits of the version string are the hexadecimal digits of
// the number, so "108" stands for 0x0108 and not for decimal 108. Changing one without the other
// makes good images end in a release mismatch.
constexpr std::uint16_t kNewRelease = 0x0108;
const std::string kVersion = "108";

// One call of the progress hook. The defaulted comparison lets a whole vector of steps be checked
// with one EXPECT_EQ, order included.
struct Step {
    int percent;
    int text;
    bool operator==(const Step&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Step.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Step& s, std::ostream* os) {
    *os << "(" << s.percent << ", " << s.text << ")";
}

// A proxy from the system settings must not come between the upgrade and the local server. The 5
// seconds are far above the 300 ms after which the stop test ends its stalled download.
update::HttpOptions LocalOnly() {
    update::HttpOptions options;
    options.useSystemProxy = false;
    options.lowSpeedSeconds = 5;
    return options;
}

// Copies by iterator range, so zero bytes inside the image are kept and the length stays the same.
std::string Bytes(const std::vector<std::uint8_t>& image) {
    return std::string(image.begin(), image.end());
}

// The order of the members matters: keyFile_ and temp_ are built from work_, and upgrade_ from
// rig_.devices and temp_, so those have to be declared earlier. The hooks capture this and write
// into steps_ and pauses_.
class FirmwareUpgradeTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        ASSERT_TRUE(signer_.Valid());
        ASSERT_TRUE(WriteFile(keyFile_, signer_.PublicPem()));
        mouse_ = rig_.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        rig_.Start(kAlphaModel);
        ASSERT_TRUE(rig_.devices.CurrentDevice());
        Prepare(upgrade_);
        // Replaces the silent pause hook that Prepare has just set, so it must come after that
        // call. Pauses are recorded and return at once.
        upgrade_.SetPauseHook([this](int ms) { pauses_.push_back(ms); });
    }

    // Trusts the test key only, records the steps, never sleeps.
    void Prepare(FirmwareUpgrade& upgrade) {
        upgrade.SetHttpOptions(LocalOnly());
        upgrade.SetTrust({keyFile_, false});
        upgrade.SetPauseHook([](int) {});
        // Appends to the fixture's steps_ even when the upgrade is a local object of a test, so
        // the same checks work for both.
        upgrade.SetProgressHook([this](int percent, int text) {
            steps_.push_back({percent, text});
        });
    }

    // The image under entryName with its signature by the test key beside it.
    std::string ZipWith(const std::string& entryName, const std::vector<std::uint8_t>& image) {
        // The signature covers the bare image bytes, not the zip. Both entries share the name up
        // to ".sig", so a name with folders in it moves the two together.
        return ZipOf({{entryName, Bytes(image)}, {entryName + ".sig", signer_.Sign(Bytes(image))}});
    }

    // Each call overwrites the same made.zip and hands back its contents, so an archive string
    // built earlier stays valid. EXPECT_TRUE is needed because ASSERT_TRUE works only in functions
    // that return void.
    std::string ZipOf(const std::vector<TestZipEntry>& entries) {
        const fs::path zip = work_ / "made.zip";
        EXPECT_TRUE(WriteTestZip(zip, entries));
        return ReadFile(zip);
    }

    // The path has to match what the upgrade requests when it is given Url("/fw"). Serving again
    // sets a new reply for that path, which the loops over cases rely on.
    void ServeArchive(std::string body, int status = 200) {
        TestReply reply;
        reply.status = status;
        reply.body = std::move(body);
        server_.Serve("/fw/mouse/" + FirmwareArchiveName(kVersion), reply);
    }

    void ServeImage(const std::vector<std::uint8_t>& image) {
        ServeArchive(ZipWith(FirmwareImageName(kVersion), image));
    }

    FirmwareUpgradeResult Run() {
        return upgrade_.DownloadAndUpgrade(server_.Url("/fw"), kVersion);
    }

    // Keeps the steps whose text marks the transfer, which leaves out the earlier ones at 5, 7 and
    // 10 and the final 100 of the success text.
    std::vector<int> TransferPercents() const {
        std::vector<int> out;
        for (const auto& s : steps_) {
            if (s.text == kTextUpgradeProgress) {
                out.push_back(s.percent);
            }
        }
        return out;
    }

    // Every failure ends the same way: text 594 last, never the success text.
    void ExpectReportedFailure() {
        // Guards the back() below, which is undefined on an empty vector. A failure here returns
        // from this helper alone; the calling test goes on.
        ASSERT_FALSE(steps_.empty());
        EXPECT_EQ(steps_.back().text, kTextUpgradeFailed);
        EXPECT_TRUE(std::none_of(steps_.begin(), steps_.end(),
                                 [](const Step& s) { return s.text == kTextUpgradeFinished; }));
        EXPECT_FALSE(rig_.devices.HasUpgradeInterface());
        EXPECT_FALSE(fs::exists(temp_ / FirmwareImageName(kVersion)));
        // These two lines look at the fixture's mouse. When a test upgrades through a rig of its
        // own, that is not the mouse involved.
        EXPECT_NE(mouse_->UpgradeReport().status, SimUpgradeStatus::kInstalled);
        EXPECT_EQ(mouse_->ReleaseNumber(), 0x0100);
    }

    TestHttpServer server_;
    TempDir work_;
    TestSigningKey signer_;
    fs::path keyFile_ = work_ / "publisher.pub";
    // Two levels below work_, so that an archive entry climbing with "../../" would land in work_,
    // where a test can look for it.
    fs::path temp_ = work_ / "data" / "temp";
    SimulatedRig rig_;
    std::shared_ptr<SimulatedMouse> mouse_;
    FirmwareUpgrade upgrade_{rig_.devices, temp_};
    std::vector<Step> steps_;
    std::vector<int> pauses_;
};

TEST_F(FirmwareUpgradeTest, AGoodImageIsInstalledWithProgress) {
    // Stands for the remains of an earlier run, which the upgrade has to clear away.
    ASSERT_TRUE(WriteFile(temp_ / "left-over.txt", "old"));
    const auto image = BuildSimulatedFirmwareImage(kNewRelease, 100);
    ServeImage(image);
    const auto result = Run();
    ASSERT_TRUE(result.Succeeded()) << FirmwareFailureText(result.failure);
    // The transfer covers 10 to 100 and is divided among the full packets. The 100 bytes make
    // packets of 48, 48 and 4, so two full ones give 10 + 45 = 55 and then 100. The packet with 4
    // bytes adds no step.
    const std::vector<Step> expected = {{5, 590},  {7, 591},   {10, 591},
                                        {55, 592}, {100, 592}, {100, 593}};
    EXPECT_EQ(steps_, expected);
    // No pause of 500 is in the list, so the new release was read back without waiting for the
    // mouse.
    EXPECT_EQ(pauses_, (std::vector<int>{10, 10}));
    EXPECT_EQ(result.packetsSent, 3U);
    EXPECT_TRUE(result.enterSent);
    EXPECT_TRUE(result.leaveSent);

    const auto report = mouse_->UpgradeReport();
    EXPECT_EQ(report.status, SimUpgradeStatus::kInstalled);
    EXPECT_EQ(report.leavePackets, 1);
    // Enter, three image packets, leave: nothing else.
    ASSERT_EQ(report.writes.size(), 5U);
    // Byte 2 is 0x02 in the enter packet and 0x06 in the leave packet; in an image packet it is a
    // length.
    EXPECT_EQ(report.writes.front()[2], 0x02);
    EXPECT_EQ(report.writes.back()[2], 0x06);
    // Index 3 is the third image packet, since enter is at 0. Its 4 bytes fit into one block, and
    // a block counts as 20 in the length byte.
    EXPECT_EQ(report.writes[3][2], 20);

    // The temporary folder was cleared, the archive and the image are gone again.
    EXPECT_FALSE(fs::exists(temp_ / "left-over.txt"));
    EXPECT_FALSE(fs::exists(temp_ / FirmwareArchiveName(kVersion)));
    EXPECT_FALSE(fs::exists(temp_ / FirmwareImageName(kVersion)));
    EXPECT_FALSE(rig_.devices.HasUpgradeInterface());
    // The next refresh finds the mouse with its new firmware.
    rig_.devices.Refresh();
    ASSERT_TRUE(rig_.devices.CurrentDevice());
    EXPECT_EQ(rig_.devices.CurrentDevice()->releaseNumber, kNewRelease);
}

TEST_F(FirmwareUpgradeTest, PercentagesFollowTheFullPackets) {
    struct Case {
        std::size_t length;
        std::vector<int> percents;
    };
    // The values follow 10 + 90 * k / n, rounded down, after k of n full packets. For 48 * 4 + 5 =
    // 197 bytes n is 4: 32.5 becomes 32, then 55, 77.5 becomes 77, then 100. The packet with the
    // last 5 bytes counts in packetsSent but not here.
    const Case cases[] = {
        {40, {}},                         // one short packet: no transfer percentage
        {96, {55, 100}},                  // exactly two full packets
        {48 * 4 + 5, {32, 55, 77, 100}},  // the short tail adds none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Without this the percentages of the previous case would still be in the list.
        steps_.clear();
        ServeImage(BuildSimulatedFirmwareImage(kNewRelease, c.length));
        const auto result = Run();
        ASSERT_TRUE(result.Succeeded()) << FirmwareFailureText(result.failure);
        EXPECT_EQ(TransferPercents(), c.percents);
        // Holds for the 40-byte image too, which jumps to 100 without a transfer step.
        EXPECT_EQ(steps_.back(), (Step{100, 593}));
        EXPECT_EQ(result.packetsSent, ImagePacketCount(c.length));
    }
}

TEST_F(FirmwareUpgradeTest, AClimbingImageEntryStaysInTheTemporaryFolder) {
    // Followed literally from temp_, this name leads to work_. The upgrade still has to succeed,
    // so the leading folders may neither be obeyed nor keep the image from being found.
    ServeArchive(ZipWith("../../" + FirmwareImageName(kVersion),
                         BuildSimulatedFirmwareImage(kNewRelease, 200)));
    const auto result = Run();
    ASSERT_TRUE(result.Succeeded()) << FirmwareFailureText(result.failure);
    // The places two levels and one level above temp_, where an entry that climbed would turn up.
    EXPECT_FALSE(fs::exists(work_ / FirmwareImageName(kVersion)));
    EXPECT_FALSE(fs::exists(work_ / "data" / FirmwareImageName(kVersion)));
    EXPECT_EQ(mouse_->ReleaseNumber(), kNewRelease);
}

TEST_F(FirmwareUpgradeTest, ALateAnswerStillCountsAsSent) {
    SimUpgradeFaults faults;
    // The write of packet 1 reports failure at first and its answer arrives 40 ms later, so the
    // upgrade has to wait for the answer instead of giving up on the write result. These 40 ms are
    // within its wait; the 1500 ms in the transfer fault test are beyond it.
    faults.latePacket = 1;
    faults.lateBy = std::chrono::milliseconds(40);
    mouse_->SetUpgradeFaults(faults);
    ServeImage(BuildSimulatedFirmwareImage(kNewRelease, 480));
    const auto result = Run();
    ASSERT_TRUE(result.Succeeded()) << FirmwareFailureText(result.failure);
    EXPECT_EQ(mouse_->ReleaseNumber(), kNewRelease);
}

TEST_F(FirmwareUpgradeTest, FailuresBeforeTheMouseSendNothing) {
    const auto image = BuildSimulatedFirmwareImage(kNewRelease, 480);
    struct Case {
        const char* name;
        // Called inside the loop and not while the table is built, so each archive is served just
        // before its own run.
        std::function<void()> arrange;
        FirmwareFailure failure;
    };
    // The archives of the last three rows are well formed and signed, so the failure has to come
    // from the image entry: its name must match exactly, and its length must be above zero and
    // within the limit.
    const Case cases[] = {
        {"download fails", [&] { ServeArchive("gone", 404); }, FirmwareFailure::kDownloadFailed},
        {"archive broken", [&] { ServeArchive("PK\x03\x04 not really a zip"); },
         FirmwareFailure::kArchiveRefused},
        {"image name with one space",
         [&] { ServeArchive(ZipWith("firmware -" + kVersion + ".bin", image)); },
         FirmwareFailure::kImageMissing},
        {"image empty", [&] { ServeArchive(ZipWith(FirmwareImageName(kVersion), {})); },
         FirmwareFailure::kImageEmpty},
        {"image too large",
         [&] {
             // One byte over the limit. The zeros would not pass as firmware either, so the
             // expected kImageTooLarge shows that the length is judged before the contents.
             ServeArchive(ZipWith(FirmwareImageName(kVersion),
                                  std::vector<std::uint8_t>(kMaxFirmwareImageLength + 1, 0)));
         },
         FirmwareFailure::kImageTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steps_.clear();
        c.arrange();
        const auto result = Run();
        EXPECT_EQ(result.failure, c.failure) << FirmwareFailureText(result.failure);
        ExpectReportedFailure();
        EXPECT_FALSE(result.enterSent);
        EXPECT_TRUE(mouse_->UpgradeReport().writes.empty());
    }
    // Whatever went wrong, the temporary folder is left empty.
    EXPECT_TRUE(fs::is_empty(temp_));
}

TEST_F(FirmwareUpgradeTest, AnUnsafeVersionIsNeverRequested) {
    // The request count is compared before and after, because the version has to be refused before
    // it becomes part of a URL.
    const auto before = server_.Requests().size();
    const auto result = upgrade_.DownloadAndUpgrade(server_.Url("/fw"), "../../etc");
    EXPECT_EQ(result.failure, FirmwareFailure::kUnsafeVersion);
    EXPECT_EQ(server_.Requests().size(), before);
    ExpectReportedFailure();
}

TEST_F(FirmwareUpgradeTest, NoUpgradeInterfaceOrNoMouse) {
    // Served in full, so that the missing interface or mouse ends the run and not a failed
    // download.
    ServeImage(BuildSimulatedFirmwareImage(kNewRelease, 480));
    {
        // Declared before the upgrade that uses its devices, so it is destroyed after it.
        SimulatedRig bare;
        auto model = AlphaModel(kAlphaCable);
        model.upgradeInterface = false;
        bare.Add(model, ConnectionMode::kCable);
        bare.Start(kAlphaModel);
        FirmwareUpgrade upgrade(bare.devices, temp_);
        Prepare(upgrade);
        const auto result = upgrade.DownloadAndUpgrade(server_.Url("/fw"), kVersion);
        EXPECT_EQ(result.failure, FirmwareFailure::kNoUpgradeInterface);
        ExpectReportedFailure();
        // In a good run 10 is the last value before the transfer. The lack of an interface shows
        // at that point, and the failure text repeats the percentage reached.
        EXPECT_EQ(steps_.back(), (Step{10, 594}));
    }
    steps_.clear();
    SimulatedRig empty;
    // Started without a mouse, so there is no current device to upgrade.
    empty.Start(kAlphaModel);
    FirmwareUpgrade upgrade(empty.devices, temp_);
    Prepare(upgrade);
    const auto result = upgrade.DownloadAndUpgrade(server_.Url("/fw"), kVersion);
    EXPECT_EQ(result.failure, FirmwareFailure::kNoCurrentDevice);
    ExpectReportedFailure();
}

TEST_F(FirmwareUpgradeTest, TransferFaultsStillLeaveUpgradeButReportFailure) {
    const auto image = BuildSimulatedFirmwareImage(kNewRelease, 480);  // ten packets
    struct Case {
        const char* name;
        SimUpgradeFaults faults;
        std::size_t packetsSent;
        bool leaveReaches;  // a mouse that is gone cannot take it
    };
    // Packets are numbered from 0, which gives the expected counts: refusing packet 4 leaves 0 to
    // 3, four packets sent; vanishing after packet 6 leaves 0 to 6, seven; a late packet 3 leaves
    // 0 to 2, three.
    SimUpgradeFaults refused;
    refused.refusePacket = 4;
    SimUpgradeFaults gone;
    gone.vanishAfterPacket = 6;
    SimUpgradeFaults tooLate;
    tooLate.latePacket = 3;
    // Longer than the upgrade waits for an answer, so the packet counts as not sent.
    tooLate.lateBy = std::chrono::milliseconds(1500);
    const Case cases[] = {
        {"packet refused", refused, 4, true},
        {"device gone mid-transfer", gone, 7, false},
        {"answer later than the wait", tooLate, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, because the second one makes its mouse vanish and a fault set
        // on one mouse must not reach the next case.
        SimulatedRig rig;
        auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        rig.Start(kAlphaModel);
        mouse->SetUpgradeFaults(c.faults);
        ServeImage(image);
        FirmwareUpgrade upgrade(rig.devices, temp_);
        steps_.clear();
        Prepare(upgrade);
        const auto result = upgrade.DownloadAndUpgrade(server_.Url("/fw"), kVersion);
        EXPECT_EQ(result.failure, FirmwareFailure::kPacketNotSent)
            << FirmwareFailureText(result.failure);
        EXPECT_EQ(result.packetsSent, c.packetsSent);
        EXPECT_TRUE(result.enterSent);
        // Once enter was accepted, leave is sent even after a failed packet, so that a mouse that
        // is still there is taken out of upgrade mode.
        EXPECT_EQ(result.leaveSent, c.leaveReaches);
        EXPECT_EQ(mouse->UpgradeReport().leavePackets, c.leaveReaches ? 1 : 0);
        // The leave-upgrade packet was the last thing written, when the mouse was still there.
        const auto writes = mouse->UpgradeReport().writes;
        ASSERT_FALSE(writes.empty());
        const auto leave = BuildLeaveUpgradePacket();
        // Compares two truth values: the last write on record equals the leave packet exactly when
        // the mouse could still take it.
        EXPECT_EQ(writes.back() == std::vector<std::uint8_t>(leave.begin(), leave.end()),
                  c.leaveReaches);
        ASSERT_FALSE(steps_.empty());
        EXPECT_EQ(steps_.back().text, kTextUpgradeFailed);
        EXPECT_LT(steps_.back().percent, 100);
        EXPECT_TRUE(std::none_of(steps_.begin(), steps_.end(),
                                 [](const Step& s) { return s.text == kTextUpgradeFinished; }));
        EXPECT_NE(mouse->UpgradeReport().status, SimUpgradeStatus::kInstalled);
        EXPECT_EQ(mouse->ReleaseNumber(), 0x0100);
        EXPECT_FALSE(fs::exists(temp_ / FirmwareImageName(kVersion)));
    }
}

TEST_F(FirmwareUpgradeTest, EnterRefusedSendsNothingMore) {
    ServeImage(BuildSimulatedFirmwareImage(kNewRelease, 480));
    // The very first packet, enter, is refused. The mouse is then not in upgrade mode, so no leave
    // packet is due, unlike after the transfer faults above.
    mouse_->SetFailWrites(true);
    const auto result = Run();
    EXPECT_EQ(result.failure, FirmwareFailure::kEnterNotSent);
    EXPECT_FALSE(result.leaveSent);
    EXPECT_EQ(result.packetsSent, 0U);
    mouse_->SetFailWrites(false);
    ExpectReportedFailure();
}

TEST_F(FirmwareUpgradeTest, ALocalArchiveIsUnpackedAndKept) {
    // Kept outside temp_, because the upgrade clears that folder before it unpacks.
    const fs::path zip = work_ / "firmware-108.zip";
    ASSERT_TRUE(WriteFile(
        zip, ZipWith(FirmwareImageName(kVersion), BuildSimulatedFirmwareImage(kNewRelease, 300))));
    const auto result = upgrade_.UpgradeFromArchive(zip, kVersion);
    ASSERT_TRUE(result.Succeeded()) << FirmwareFailureText(result.failure);
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_EQ(mouse_->ReleaseNumber(), kNewRelease);

    // One inside the folder the upgrade clears first is refused, and survives.
    const fs::path inside = temp_ / "firmware-108.zip";
    // Relies on the upgrade above having left temp_ in place but empty: copy_file creates no
    // folders and throws when the target exists.
    fs::copy_file(zip, inside);
    // The refusal has to come before the clearing, or the archive would be deleted before it could
    // be read.
    EXPECT_EQ(upgrade_.UpgradeFromArchive(inside, kVersion).failure,
              FirmwareFailure::kArchiveInTemp);
    EXPECT_TRUE(fs::exists(inside));
    EXPECT_EQ(upgrade_.UpgradeFromArchive(work_ / "missing.zip", kVersion).failure,
              FirmwareFailure::kArchiveMissing);
}

// The temporary folder on a 16 KiB memory file system, too small for the 64 KiB image: the
// upgrade window's text names the full disk. The test runs itself again in a private user and
// mount namespace (unshare -rm) where that file system is mounted over a folder of its own.
TEST_F(FirmwareUpgradeTest, AFullDiskHasATextOfItsOwn) {
    // The variable has two jobs: being set marks the inner run, and its value is the folder where
    // the small file system is mounted.
    constexpr const char* kFullTemp = "POINTRIX_TEST_FULL_TEMP";
    const char* full = std::getenv(kFullTemp);
    if (full == nullptr) {
        const std::string unshare = "/usr/bin/unshare";
        // Tries a harmless command first. A system may forbid private namespaces to ordinary
        // users, and that is a reason to skip, not to fail.
        if (!fs::exists(unshare) || RunProcess(unshare, {"-rm", "true"}).exitCode != 0) {
            GTEST_SKIP() << "no private mount namespace here (unshare -rm)";
        }
        const fs::path small = work_ / "small-temp";
        fs::create_directories(small);
        // The shell gets the folder as $0 and the test program with its filter as "$@", so no path
        // has to be quoted inside the script. exec replaces the shell, so the exit code is that of
        // the test program. The /proc/self/exe link is read here in the outer process, because in
        // the shell it would name the shell.
        const auto r =
            RunProcess(unshare,
                       {"-rm", "sh", "-c", "mount -t tmpfs -o size=16k tmpfs \"$0\" && exec \"$@\"",
                        small.string(), fs::read_symlink("/proc/self/exe").string(),
                        "--gtest_filter=FirmwareUpgradeTest.AFullDiskHasATextOfItsOwn"},
                       {std::string(kFullTemp) + "=" + small.string()});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // A skipped test also exits with 0, so the summary has to show that one test really
        // passed.
        EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
        return;
    }
    // From here on this is the inner run, with the small file system as temporary folder.
    FirmwareUpgrade upgrade(rig_.devices, full);
    Prepare(upgrade);
    // The archive lies in work_, outside the small file system. What runs out of space is the
    // unpacking: 65536 bytes do not fit into 16384.
    const fs::path zip = work_ / "firmware-108.zip";
    ASSERT_TRUE(WriteFile(zip, ZipWith(FirmwareImageName(kVersion),
                                       BuildSimulatedFirmwareImage(kNewRelease, 64 * 1024))));
    const auto result = upgrade.UpgradeFromArchive(zip, kVersion);
    EXPECT_EQ(result.failure, FirmwareFailure::kArchiveRefused);
    // The failure above is the one a broken archive gives too; this field tells the full disk
    // apart. The last step also has its own text, so ExpectReportedFailure, which wants
    // kTextUpgradeFailed, does not fit here.
    EXPECT_EQ(result.zipFailure, update::ZipFailure::kDiskFull);
    ASSERT_FALSE(steps_.empty());
    EXPECT_EQ(steps_.back().text, kTextUpgradeDiskFull);
    EXPECT_EQ(mouse_->ReleaseNumber(), 0x0100);
    EXPECT_FALSE(rig_.devices.HasUpgradeInterface());
}

TEST_F(FirmwareUpgradeTest, AStoppedDownloadEndsTheUpgrade) {
    TestReply reply;
    // Far more than the 1000 bytes after which the server stalls, so the download is still open
    // when the stop arrives.
    reply.body = std::string(200000, 'x');
    reply.stallAfterBytes = 1000;
    server_.Serve("/fw/mouse/" + FirmwareArchiveName(kVersion), reply);
    // Run blocks this thread until the upgrade has ended, so the stop has to come from another
    // one.
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        upgrade_.Transfer().Stop();
    });
    const auto result = Run();
    // Must be joined before the test returns: destroying a thread that is still joinable
    // terminates the program.
    stopper.join();
    EXPECT_EQ(result.failure, FirmwareFailure::kDownloadStopped);
    EXPECT_FALSE(fs::exists(temp_ / FirmwareArchiveName(kVersion)));
    ExpectReportedFailure();
}

TEST_F(FirmwareUpgradeTest, OnlyAnImageSignedByTheTrustedKeyReachesTheMouse) {
    const auto image = BuildSimulatedFirmwareImage(kNewRelease, 480);
    const std::string name = FirmwareImageName(kVersion);
    const TestSigningKey stranger;
    std::string tampered = Bytes(image);
    // Flips the lowest bit of one byte. The signature packed with it below is still that of the
    // untouched image.
    tampered[100] = static_cast<char>(tampered[100] ^ 1);
    const fs::path noKey = work_ / "absent.pub";
    struct Case {
        const char* name;
        std::vector<TestZipEntry> entries;
        FirmwareTrust trust;
        FirmwareFailure failure;
    };
    // The row with the shipped key expects kSignatureInvalid and not kNoPublisherKey, so that key
    // file has to be present in the product data. In the last row the key is absent as well, which
    // does not matter because unsigned images are allowed there.
    const Case cases[] = {
        {"signed",
         {{name, Bytes(image)}, {name + ".sig", signer_.Sign(Bytes(image))}},
         {keyFile_, false},
         FirmwareFailure::kNone},
        {"unsigned", {{name, Bytes(image)}}, {keyFile_, false}, FirmwareFailure::kSignatureMissing},
        {"signed by another key",
         {{name, Bytes(image)}, {name + ".sig", stranger.Sign(Bytes(image))}},
         {keyFile_, false},
         FirmwareFailure::kSignatureInvalid},
        {"image changed after signing",
         {{name, tampered}, {name + ".sig", signer_.Sign(Bytes(image))}},
         {keyFile_, false},
         FirmwareFailure::kSignatureInvalid},
        {"signature cut short",
         {{name, Bytes(image)}, {name + ".sig", "short"}},
         {keyFile_, false},
         FirmwareFailure::kSignatureInvalid},
        {"no publisher key",
         {{name, Bytes(image)}, {name + ".sig", signer_.Sign(Bytes(image))}},
         {noKey, false},
         FirmwareFailure::kNoPublisherKey},
        {"the shipped key is not the test key",
         {{name, Bytes(image)}, {name + ".sig", signer_.Sign(Bytes(image))}},
         {ProductDataDir() / "update" / "publisher.pub", false},
         FirmwareFailure::kSignatureInvalid},
        {"unsigned, allowed", {{name, Bytes(image)}}, {noKey, true}, FirmwareFailure::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig for each case, because the first one installs the new release while the refused
        // ones expect the mouse to be at 0x0100.
        SimulatedRig rig;
        auto mouse = rig.Add(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        rig.Start(kAlphaModel);
        FirmwareUpgrade upgrade(rig.devices, temp_);
        steps_.clear();
        Prepare(upgrade);
        // Has to follow Prepare, which sets the trust to the fixture's key.
        upgrade.SetTrust(c.trust);
        ServeArchive(ZipOf(c.entries));
        const auto result = upgrade.DownloadAndUpgrade(server_.Url("/fw"), kVersion);
        EXPECT_EQ(result.failure, c.failure) << FirmwareFailureText(result.failure);
        EXPECT_TRUE(fs::is_empty(temp_));
        if (c.failure == FirmwareFailure::kNone) {
            // When unsigned images are allowed, a success must not claim that a signature was
            // checked.
            EXPECT_EQ(result.signatureChecked, !c.trust.allowUnsigned);
            EXPECT_EQ(mouse->ReleaseNumber(), kNewRelease);
            EXPECT_EQ(result.releaseAfter, kNewRelease);
            continue;
        }
        // Refused before the mouse was put into upgrade mode.
        EXPECT_FALSE(result.enterSent);
        EXPECT_TRUE(mouse->UpgradeReport().writes.empty());
        EXPECT_EQ(mouse->ReleaseNumber(), 0x0100);
        EXPECT_EQ(steps_.back().text, kTextUpgradeFailed);
    }
}

TEST_F(FirmwareUpgradeTest, TheImageMustCarryTheReleaseItIsNamedFor) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        FirmwareFailure failure;
        std::string message;
    };
    // No header, just equal bytes. ServeImage signs this like the other images, so the refusal
    // comes from the contents and not from the signature.
    std::vector<std::uint8_t> headless(480, 0x42);
    const Case cases[] = {
        {"an older release", BuildSimulatedFirmwareImage(0x0100, 480),
         FirmwareFailure::kReleaseMismatch, "it holds 100, not 108"},
        {"a far newer release", BuildSimulatedFirmwareImage(0x0999, 480),
         FirmwareFailure::kReleaseMismatch, "it holds 999, not 108"},
        {"no image header", headless, FirmwareFailure::kNotAnImage, "not a firmware image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steps_.clear();
        ServeImage(c.image);
        const auto result = Run();
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_NE(FirmwareResultText(result, kVersion).find(c.message), std::string::npos)
            << FirmwareResultText(result, kVersion);
        ExpectReportedFailure();
        EXPECT_TRUE(mouse_->UpgradeReport().writes.empty());
    }
    // A version that names no release is refused before anything is fetched.
    const auto before = server_.Requests().size();
    // Fails for another reason than "../../etc" does: it holds no path, but it cannot be read as a
    // release number.
    EXPECT_EQ(upgrade_.DownloadAndUpgrade(server_.Url("/fw"), "1.08").failure,
              FirmwareFailure::kVersionNotRelease);
    EXPECT_EQ(server_.Requests().size(), before);
}

TEST_F(FirmwareUpgradeTest, AMouseThatKeepsItsOldReleaseIsAFailure) {
    // A body that fails the image's own check: the mouse takes every packet, then keeps its
    // old firmware, and the read-back finds that out.
    auto image = BuildSimulatedFirmwareImage(kNewRelease, 480);
    // ServeImage signs the bytes as altered here, so the signature check passes and the damage is
    // left for the mouse to find.
    image[200] = static_cast<std::uint8_t>(image[200] ^ 0xFF);
    ServeImage(image);
    const auto result = Run();
    EXPECT_EQ(result.failure, FirmwareFailure::kReleaseNotInstalled);
    EXPECT_TRUE(result.leaveSent);
    EXPECT_EQ(result.releaseAfter, 0x0100);
    EXPECT_NE(FirmwareResultText(result, kVersion).find("it reports 100, not 108"),
              std::string::npos);
    EXPECT_EQ(mouse_->UpgradeReport().status, SimUpgradeStatus::kBadImage);
    EXPECT_EQ(steps_.back().text, kTextUpgradeFailed);
    EXPECT_TRUE(std::none_of(steps_.begin(), steps_.end(),
                             [](const Step& s) { return s.text == kTextUpgradeFinished; }));
    // The wait for a restarting mouse went through the pause hook, bounded.
    const auto readBackPauses = std::count(pauses_.begin(), pauses_.end(), 500);
    EXPECT_GT(readBackPauses, 0);
    EXPECT_LT(readBackPauses, 60);
}

TEST_F(FirmwareUpgradeTest, HostileArchivesAreNamedAndLeaveNothing) {
    const auto image = BuildSimulatedFirmwareImage(kNewRelease, 480);
    const std::string name = FirmwareImageName(kVersion);
    const std::string signature = signer_.Sign(Bytes(image));
    TestZipEntry encrypted{name, Bytes(image)};
    encrypted.markedEncrypted = true;
    TestZipEntry badCrc{name, Bytes(image)};
    badCrc.wrongCrc = true;
    TestZipEntry bomb{name, Bytes(image)};
    // The entry holds 480 bytes but claims 2 GiB, so the refusal has to rest on the declared size.
    bomb.declaredSize = std::uint64_t{2} << 30;
    TestZipEntry sideBomb{"extras/huge.bin", "x"};
    sideBomb.declaredSize = std::uint64_t{1} << 30;
    // Starts with a good image and its signature, so the number of entries, 12002 in the end, is
    // what gets the archive refused.
    std::vector<TestZipEntry> crowd = {{name, Bytes(image)}, {name + ".sig", signature}};
    for (int i = 0; i < 12000; ++i) {
        crowd.push_back({"many/" + std::to_string(i) + ".txt", "x"});
    }
    struct Case {
        const char* name;
        std::string archive;
        FirmwareFailure failure;
        const char* message;
    };
    // The row that succeeds has to stay last. The cases share mouse_, and after a success its
    // release is no longer 0x0100 and its list of writes no longer empty, as the failing rows
    // require.
    const Case cases[] = {
        {"not a zip archive", std::string(3000, 'z'), FirmwareFailure::kArchiveRefused,
         "not a zip archive"},
        {"encrypted entry", ZipOf({encrypted, {name + ".sig", signature}}),
         FirmwareFailure::kArchiveRefused, "encrypted entry"},
        {"bad CRC", ZipOf({badCrc, {name + ".sig", signature}}), FirmwareFailure::kArchiveRefused,
         "bad CRC"},
        {"an image that claims 2 GiB", ZipOf({bomb, {name + ".sig", signature}}),
         FirmwareFailure::kImageTooLarge, "too large"},
        {"too many entries", ZipOf(crowd), FirmwareFailure::kArchiveRefused, "too many entries"},
        // A side entry is never unpacked, whatever it claims.
        {"a 1 GiB side entry", ZipOf({sideBomb, {name, Bytes(image)}, {name + ".sig", signature}}),
         FirmwareFailure::kNone, "upgrade finished"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        steps_.clear();
        ServeArchive(c.archive);
        const auto result = Run();
        EXPECT_EQ(result.failure, c.failure) << FirmwareResultText(result, kVersion);
        EXPECT_NE(FirmwareResultText(result, kVersion).find(c.message), std::string::npos)
            << FirmwareResultText(result, kVersion);
        EXPECT_TRUE(fs::is_empty(temp_));
        if (c.failure != FirmwareFailure::kNone) {
            ExpectReportedFailure();
            EXPECT_TRUE(mouse_->UpgradeReport().writes.empty());
        }
    }
}

}  // namespace
}  // namespace pointrix::test
