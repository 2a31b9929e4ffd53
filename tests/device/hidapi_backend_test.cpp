#include <gtest/gtest.h>

#include <cerrno>

#include "device/device_manager.h"
#include "device/hidapi_backend.h"

namespace pointrix::test {
namespace {

using namespace device;

TEST(OutputReportLength, FromTheReportDescriptor) {
    // Vendor collection: 64 bytes in, 64 bytes out, no report numbers.
    const std::vector<std::uint8_t> plain = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08,
                                             0x95, 0x40, 0x81, 0x02, 0x95, 0x40, 0x91, 0x02, 0xC0};
    EXPECT_EQ(OutputReportLength(plain), 65u);
    // Two numbered output reports of 32 and 8 bytes.
    const std::vector<std::uint8_t> numbered = {0x85, 0x01, 0x75, 0x08, 0x95, 0x20, 0x91,
                                                0x02, 0x85, 0x02, 0x95, 0x08, 0x91, 0x02};
    EXPECT_EQ(OutputReportLength(numbered), 33u);
    // Input only; a truncated item stops the walk without reading past the end.
    EXPECT_EQ(OutputReportLength(std::vector<std::uint8_t>{0x75, 0x08, 0x95, 0x40, 0x81, 0x02}),
              0u);
    EXPECT_EQ(OutputReportLength(std::vector<std::uint8_t>{0x75, 0x08, 0x97, 0x40}), 0u);
    EXPECT_EQ(OutputReportLength(std::vector<std::uint8_t>{0xFE}), 0u);
}

TEST(HidapiBackend, RefusedPermissionNamesTheUdevRule) {
    const auto refused = DescribeOpenFailure("/dev/hidraw3", EACCES);
    EXPECT_NE(refused.find("69-pointrix.rules"), std::string::npos) << refused;
    EXPECT_NE(refused.find("/dev/hidraw3"), std::string::npos);
    const auto missing = DescribeOpenFailure("/dev/hidraw3", ENOENT);
    EXPECT_EQ(missing.find("69-pointrix.rules"), std::string::npos) << missing;
    EXPECT_NE(missing.find("cannot open /dev/hidraw3"), std::string::npos);
}

// This machine has no supported mouse: enumeration finds none of ours and
// commands fail cleanly.
TEST(HidapiBackend, NoSupportedMouseHere) {
    auto backend = std::make_shared<HidapiBackend>();
    DeviceManager devices(backend);
    devices.SetSupportedModels({{0x1209, 0x0001, "Alpha", 201, ConnectionMode::kCable, "AL01"}});
    devices.SetRetryPause(0);
    devices.Refresh();
    devices.SetSelectedModel(201);
    for (const auto& record : devices.Records()) {
        EXPECT_EQ(record.vendorId, 0x1209);  // only if one were really plugged in
    }
    std::string error;
    EXPECT_FALSE(backend->Open("/nonexistent/hidraw99", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pointrix::test
