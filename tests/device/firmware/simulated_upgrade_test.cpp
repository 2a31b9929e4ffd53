/*
 * Sends upgrade packets straight to a simulated mouse through its HID handle, without the code
 * that runs a whole upgrade. A transfer is an enter packet, the image packets from 0 upward and a
 * leave packet; a write returns 64 when the mouse takes the packet and -1 when it does not. A
 * fault in a packet shows at its write, while a fault in the image as a whole shows in the upgrade
 * report after leave. A new enter packet starts over, which lets several cases share one mouse.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "device/protocol/upgrade_packets.h"
#include "device/sim/simulator_backend.h"
#include "support/device_test_support.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

using namespace device;

// backend_ is declared before handle_, so the handle is destroyed before the test gives up its
// backend.
class SimulatedUpgradeTest : public testing::Test {
  protected:
    void SetUp() override {
        mouse_ = backend_->AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        for (const auto& info : backend_->Enumerate()) {
            // A mouse can list several interfaces; the one with usage page 0xFFEF takes the
            // upgrade packets.
            if (info.usagePage == 0xFFEF) {
                handle_ = backend_->Open(info.path, nullptr);
            }
        }
        ASSERT_NE(handle_, nullptr);
    }

    int Write(const UpgradePacket& packet) { return handle_->Write(packet); }

    // Enter, every packet of the image, leave; false at the first write the mouse refuses.
    bool SendAll(const std::vector<std::uint8_t>& image) {
        if (Write(BuildEnterUpgradePacket()) != 64) {
            return false;
        }
        for (std::size_t k = 0; k < ImagePacketCount(image.size()); ++k) {
            if (Write(BuildImagePacket(image, k)) != 64) {
                return false;
            }
        }
        // True means that the mouse took all the packets, not that it installed the image. For a
        // damaged image this is true as well, and the report says kBadImage.
        return Write(BuildLeaveUpgradePacket()) == 64;
    }

    // Reads the release from the device list instead of asking the mouse object. front() needs a
    // list that is not empty, so this must not be called after the mouse has vanished.
    std::uint16_t EnumeratedRelease() { return backend_->Enumerate().front().releaseNumber; }

    std::shared_ptr<SimulatorBackend> backend_ = std::make_shared<SimulatorBackend>();
    std::shared_ptr<SimulatedMouse> mouse_;
    std::unique_ptr<HidHandle> handle_;
};

TEST_F(SimulatedUpgradeTest, AGoodImageChangesTheReportedRelease) {
    EXPECT_EQ(EnumeratedRelease(), 0x0100);
    ASSERT_TRUE(SendAll(BuildSimulatedFirmwareImage(0x0123, 1000)));
    const auto report = mouse_->UpgradeReport();
    EXPECT_EQ(report.status, SimUpgradeStatus::kInstalled);
    EXPECT_EQ(report.installedRelease, 0x0123);
    EXPECT_EQ(report.enterPackets, 1);
    EXPECT_EQ(report.leavePackets, 1);
    // 1000 bytes at 48 to a packet make 20 full packets and one with the last 40, 21 in all.
    EXPECT_EQ(report.imagePackets, ImagePacketCount(1000));
    EXPECT_EQ(EnumeratedRelease(), 0x0123);
    // A factory reset of the settings keeps the firmware.
    mouse_->ResetToFactory();
    EXPECT_EQ(mouse_->ReleaseNumber(), 0x0123);
}

TEST_F(SimulatedUpgradeTest, BadPacketsAreRefusedAndNothingIsInstalled) {
    // 200 bytes make packets 0 to 4, so packets 1 and 2 used below are full ones with three
    // blocks.
    const auto image = BuildSimulatedFirmwareImage(0x0200, 200);
    struct Case {
        const char* name;
        SimUpgradeStatus status;
        std::function<UpgradePacket()> packet;  // sent after enter and packet 0
    };
    const Case cases[] = {
        {"bad block crc", SimUpgradeStatus::kBadChecksum,
         [&] {
             auto p = BuildImagePacket(image, 1);
             p[30] ^= 0x01;  // a data byte of block 2
             return p;
         }},
        {"skipped packet", SimUpgradeStatus::kOutOfOrder,
         [&] { return BuildImagePacket(image, 2); }},
        {"repeated packet", SimUpgradeStatus::kOutOfOrder,
         [&] { return BuildImagePacket(image, 0); }},
        {"wrong report number", SimUpgradeStatus::kBadPacket,
         [&] {
             auto p = BuildImagePacket(image, 1);
             p[0] = 0x00;
             return p;
         }},
        {"odd length byte", SimUpgradeStatus::kBadPacket,
         [&] {
             auto p = BuildImagePacket(image, 1);
             // 0x30 is 48, the number of image bytes in a full packet. The length byte counts 20
             // for a block, though, so 48 matches no number of blocks.
             p[2] = 0x30;
             return p;
         }},
        {"data in the unused blocks", SimUpgradeStatus::kBadPacket,
         [&] {
             auto p = BuildImagePacket(image, 1);
             p[2] = 40;  // says two blocks, but block 3 is filled
             return p;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Enter ends the error state of the previous case; without it packet 0 would not be the
        // one due.
        ASSERT_EQ(Write(BuildEnterUpgradePacket()), 64);
        ASSERT_EQ(Write(BuildImagePacket(image, 0)), 64);
        EXPECT_EQ(Write(c.packet()), -1);
        EXPECT_EQ(mouse_->UpgradeReport().status, c.status);
        // Leave is taken even after an error, but it must neither replace the status of that error
        // nor install anything.
        EXPECT_EQ(Write(BuildLeaveUpgradePacket()), 64);
        EXPECT_EQ(mouse_->UpgradeReport().status, c.status);
        EXPECT_EQ(mouse_->UpgradeReport().installedRelease, std::nullopt);
        EXPECT_EQ(EnumeratedRelease(), 0x0100);
    }
}

TEST_F(SimulatedUpgradeTest, DataWithoutEnterOrAfterTheLastPacketIsRefused) {
    const auto image = BuildSimulatedFirmwareImage(0x0200, 100);  // last packet is short
    // Sent before enter, so even a correct packet 0 is refused.
    EXPECT_EQ(Write(BuildImagePacket(image, 0)), -1);
    EXPECT_EQ(mouse_->UpgradeReport().status, SimUpgradeStatus::kNotEntered);
    ASSERT_EQ(Write(BuildEnterUpgradePacket()), 64);
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(Write(BuildImagePacket(image, k)), 64);
    }
    // Packet 3 has the number that is due next. It is refused because packet 2 carried just 4
    // bytes, 96 to 99, and a short packet ends the image.
    const auto longer = BuildSimulatedFirmwareImage(0x0200, 200);
    EXPECT_EQ(Write(BuildImagePacket(longer, 3)), -1);
    EXPECT_EQ(mouse_->UpgradeReport().status, SimUpgradeStatus::kOutOfOrder);
}

TEST_F(SimulatedUpgradeTest, TheWholeImageIsChecked) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
    };
    auto corrupted = BuildSimulatedFirmwareImage(0x0200, 300);
    corrupted[150] ^= 0x40;  // packets and blocks are fine, the image's own CRC is not
    auto truncated = BuildSimulatedFirmwareImage(0x0200, 300);
    // Shortened and lengthened after the image was built, so what the image says about itself
    // still belongs to 300 bytes.
    truncated.resize(200);
    auto longer = BuildSimulatedFirmwareImage(0x0200, 300);
    longer.resize(340, 0x00);
    auto noMagic = BuildSimulatedFirmwareImage(0x0200, 300);
    noMagic[0] = 'Q';
    const Case cases[] = {{"corrupted", corrupted},
                          {"truncated", truncated},
                          {"trailing data", longer},
                          {"not an image", noMagic},
                          {"shorter than the header", {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The packets are built from the altered bytes and are correct in themselves, so the whole
        // transfer is accepted and the verdict comes after leave.
        ASSERT_TRUE(SendAll(c.image));
        EXPECT_EQ(mouse_->UpgradeReport().status, SimUpgradeStatus::kBadImage);
        EXPECT_EQ(EnumeratedRelease(), 0x0100);
    }
}

TEST_F(SimulatedUpgradeTest, InjectedFaults) {
    const auto image = BuildSimulatedFirmwareImage(0x0200, 480);
    SimUpgradeFaults refuse;
    // Packets are numbered from 0, so 0 and 1 still pass.
    refuse.refusePacket = 2;
    mouse_->SetUpgradeFaults(refuse);
    ASSERT_EQ(Write(BuildEnterUpgradePacket()), 64);
    ASSERT_EQ(Write(BuildImagePacket(image, 0)), 64);
    ASSERT_EQ(Write(BuildImagePacket(image, 1)), 64);
    EXPECT_EQ(Write(BuildImagePacket(image, 2)), -1);
    EXPECT_EQ(Write(BuildImagePacket(image, 2)), -1);  // and again
    EXPECT_EQ(mouse_->UpgradeReport().status, SimUpgradeStatus::kRefusedByFault);

    SimUpgradeFaults late;
    late.latePacket = 1;
    late.lateBy = std::chrono::milliseconds(30);
    mouse_->SetUpgradeFaults(late);
    ASSERT_EQ(Write(BuildEnterUpgradePacket()), 64);
    ASSERT_EQ(Write(BuildImagePacket(image, 0)), 64);
    const auto start = std::chrono::steady_clock::now();
    // Refused for now, although an answer is still to come. A read without waiting returns 0 for
    // nothing there yet, and the same packet is taken when it is sent again, so this fault strikes
    // once, unlike the refusal above.
    EXPECT_EQ(Write(BuildImagePacket(image, 1)), -1);
    std::array<std::uint8_t, 64> answer{};
    EXPECT_EQ(handle_->Read(answer, 0), 0);  // not yet
    EXPECT_EQ(Write(BuildImagePacket(image, 1)), 64);
    EXPECT_EQ(handle_->Read(answer, 1000), 64);
    // start was taken before the late write, so the answer may not arrive sooner than the 30 ms
    // set in the fault.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    SimUpgradeFaults vanish;
    // The last of the three faults, because the mouse is gone afterwards and could take no further
    // transfer.
    vanish.vanishAfterPacket = 0;
    mouse_->SetUpgradeFaults(vanish);
    ASSERT_EQ(Write(BuildEnterUpgradePacket()), 64);
    EXPECT_EQ(Write(BuildImagePacket(image, 0)), 64);
    EXPECT_EQ(Write(BuildImagePacket(image, 1)), -1);
    // -1 reports the lost device, where the earlier read returned 0 for a mouse that merely had no
    // data.
    EXPECT_EQ(handle_->Read(answer, 10), -1);
    EXPECT_TRUE(backend_->Enumerate().empty());
}

TEST(SimulatedUpgradeState, TheInstalledReleaseIsKeptInTheStateFile) {
    TempDir dir;
    const std::string file = (dir / "sim.state").string();
    {
        // This scope destroys the first backend, mouse and handle, so the second backend can learn
        // the release from the state file alone.
        auto backend = std::make_shared<SimulatorBackend>();
        auto mouse = backend->AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
        ASSERT_TRUE(backend->UseStateFile(file, nullptr));
        std::unique_ptr<HidHandle> handle;
        for (const auto& info : backend->Enumerate()) {
            if (info.usagePage == 0xFFEF) {
                handle = backend->Open(info.path, nullptr);
            }
        }
        ASSERT_NE(handle, nullptr);
        const auto image = BuildSimulatedFirmwareImage(0x0145, 64);
        ASSERT_EQ(handle->Write(BuildEnterUpgradePacket()), 64);
        for (std::size_t k = 0; k < ImagePacketCount(image.size()); ++k) {
            ASSERT_EQ(handle->Write(BuildImagePacket(image, k)), 64);
        }
        ASSERT_EQ(handle->Write(BuildLeaveUpgradePacket()), 64);
    }
    // Built like the first one, with the mouse added before the state file is attached.
    auto backend = std::make_shared<SimulatorBackend>();
    auto mouse = backend->AddMouse(AlphaModel(kAlphaCable), ConnectionMode::kCable);
    ASSERT_TRUE(backend->UseStateFile(file, nullptr));
    EXPECT_EQ(mouse->ReleaseNumber(), 0x0145);

    SimulatorState state;
    std::string error;
    // Read as hexadecimal, 10000 is 65536, one more than a 16-bit release number can hold. The
    // second text has a firmware line with no mouse line before it, and no end line.
    EXPECT_FALSE(ParseSimulatorState(
        "pointrix-simulated-mouse-memory 1\nmouse k\nfirmware 10000\nend\n", &state, &error));
    EXPECT_FALSE(
        ParseSimulatorState("pointrix-simulated-mouse-memory 1\nfirmware 0101\n", &state, &error));
}

TEST(SimulatedUpgradeModel, AModelWithoutUpgradeInterfaceOffersNone) {
    auto backend = std::make_shared<SimulatorBackend>();
    auto model = AlphaModel(kAlphaCable);
    model.upgradeInterface = false;
    backend->AddMouse(model, ConnectionMode::kCable);
    const auto list = backend->Enumerate();
    // One entry is left, the one with usage page 0x0001, so the mouse itself is still listed.
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list.front().usagePage, 0x0001);
    // Knowing the path must not help either: opening it gives null, not a handle.
    EXPECT_EQ(backend->Open("sim:0:upgrade", nullptr), nullptr);
}

}  // namespace
}  // namespace pointrix::test
