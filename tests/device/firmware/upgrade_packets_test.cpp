#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/protocol/upgrade_packets.h"
#include "update/firmware_files.h"

namespace pointrix::test {
namespace {

using namespace device;

// A second, table-driven CRC-16/MODBUS so the bitwise one is not checked against itself.
std::uint16_t TableCrc(const std::vector<std::uint8_t>& bytes) {
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) ? (c >> 1) ^ 0xA001U : c >> 1;
            }
            t[i] = static_cast<std::uint16_t>(c);
        }
        return t;
    }();
    std::uint16_t crc = 0xFFFF;
    for (auto b : bytes) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ b) & 0xFF]);
    }
    return crc;
}

std::vector<std::uint8_t> Ramp(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<std::uint8_t>(i + 1);
    }
    return v;
}

TEST(UpgradeCrc, MatchesTheStandardCheckValueAndAPaddedBlock) {
    const std::string check = "123456789";
    EXPECT_EQ(
        Crc16Modbus(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
        0x4B37);
    std::vector<std::uint8_t> block(18, 0xFF);
    block[0] = 0;
    block[1] = 0;
    EXPECT_EQ(Crc16Modbus(block), TableCrc(block));
    const auto packet = BuildImagePacket(std::vector<std::uint8_t>(16, 0xFF), 0);
    const std::uint16_t crc = TableCrc(block);
    EXPECT_EQ(packet[22], crc & 0xFF);
    EXPECT_EQ(packet[23], crc >> 8);
}

TEST(UpgradePackets, ControlPacketsArePaddedWithFF) {
    const auto enter = BuildEnterUpgradePacket();
    const auto leave = BuildLeaveUpgradePacket();
    const std::vector<std::uint8_t> enterHead = {0x05, 0x02, 0x02, 0x00, 0x01, 0xFF};
    const std::vector<std::uint8_t> leaveHead = {0x05, 0x02, 0x06, 0x00, 0x02, 0xFF};
    EXPECT_EQ(std::vector<std::uint8_t>(enter.begin(), enter.begin() + 6), enterHead);
    EXPECT_EQ(std::vector<std::uint8_t>(leave.begin(), leave.begin() + 6), leaveHead);
    for (std::size_t i = 6; i < 64; ++i) {
        EXPECT_EQ(enter[i], 0xFF) << i;
        EXPECT_EQ(leave[i], 0xFF) << i;
    }
}

struct SplitCase {
    std::size_t length;
    std::size_t packets;
    std::size_t fullPackets;
    std::uint8_t lastLengthByte;
};

TEST(UpgradePackets, ImagesSplitIntoPacketsOfUpToThreeBlocks) {
    const SplitCase cases[] = {
        {1, 1, 0, 20},  {16, 1, 0, 20}, {17, 1, 0, 40}, {32, 1, 0, 40},  {33, 1, 0, 60},
        {47, 1, 0, 60}, {48, 1, 1, 60}, {96, 2, 2, 60}, {100, 3, 2, 20}, {130, 3, 2, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const auto image = Ramp(c.length);
        EXPECT_EQ(ImagePacketCount(c.length), c.packets);
        EXPECT_EQ(FullImagePacketCount(c.length), c.fullPackets);
        const auto last = BuildImagePacket(image, c.packets - 1);
        EXPECT_EQ(last[2], c.lastLengthByte);
        for (std::size_t i = 4 + c.lastLengthByte; i < 64; ++i) {
            EXPECT_EQ(last[i], 0xFF) << "unused byte " << i;
        }
    }
}

TEST(UpgradePackets, HundredBytesUseBlocksZeroToSix) {
    const auto image = Ramp(100);
    std::vector<int> sequences;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto p = BuildImagePacket(image, k);
        EXPECT_EQ(p[0], 0x05);
        EXPECT_EQ(p[1], 0x02);
        EXPECT_EQ(p[3], 0x00);
        for (std::size_t b = 0; b * 20 < p[2]; ++b) {
            const std::uint8_t* block = p.data() + 4 + b * 20;
            sequences.push_back(block[0] | (block[1] << 8));
            const std::vector<std::uint8_t> covered(block, block + 18);
            EXPECT_EQ(block[18] | (block[19] << 8), TableCrc(covered));
        }
    }
    EXPECT_EQ(sequences, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    const auto last = BuildImagePacket(image, 2);
    // Block 6: four image bytes (97 to 100), then padding.
    EXPECT_EQ(last[6], 97);
    EXPECT_EQ(last[9], 100);
    for (std::size_t i = 10; i < 22; ++i) {
        EXPECT_EQ(last[i], 0xFF) << i;
    }
    EXPECT_EQ(TransferPercent(1, 2), 55);
    EXPECT_EQ(TransferPercent(2, 2), 100);
}

TEST(UpgradePackets, SequenceNumbersAreLowByteFirst) {
    const auto image = Ramp(48 * 100);
    const auto p = BuildImagePacket(image, 90);  // blocks 270, 271, 272
    EXPECT_EQ(p[4], 270 & 0xFF);
    EXPECT_EQ(p[5], 270 >> 8);
    EXPECT_EQ(p[44], 272 & 0xFF);
    EXPECT_EQ(p[45], 272 >> 8);
}

TEST(FirmwareFiles, NamesAndAddress) {
    EXPECT_EQ(FirmwareArchiveName("108"), "firmware-108.zip");
    EXPECT_EQ(FirmwareImageName("108"), "firmware     -108.bin");
    EXPECT_EQ(FirmwareArchiveUrl("http://127.0.0.1:1/fw", "108"),
              "http://127.0.0.1:1/fw//mouse//firmware-108.zip");
    EXPECT_EQ(VersionFromArchiveName("firmware-1.2.zip"), "1.2");
    EXPECT_EQ(VersionFromArchiveName("firmware-.zip"), "");
    EXPECT_EQ(VersionFromArchiveName("firmware-a b.zip"), "");
    EXPECT_EQ(VersionFromArchiveName("other-1.zip"), "");
}

}  // namespace
}  // namespace pointrix::test
