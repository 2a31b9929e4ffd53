// The window on a private session bus: its own bus daemon, folders and
// simulated mouse, a client of the test's own, and the window started
// with whatever extra arguments a test gives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_bus.h"

namespace pointrix::test {

inline constexpr const char* kService = "io.pointrix.Pointrix1";
inline constexpr const char* kManager = "/io/pointrix/Pointrix1";
inline constexpr const char* kManagerInterface = "io.pointrix.Pointrix1.Manager";
inline constexpr const char* kDeviceInterface = "io.pointrix.Pointrix1.Device";
inline constexpr const char* kAppProfilesInterface = "io.pointrix.Pointrix1.AppProfiles";
inline constexpr const char* kTalon = "/io/pointrix/Pointrix1/device/talon_wireless";

class WindowOnBus : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The folders and the bus of this test, for every process it starts.
    std::vector<std::string> Environment() const;
    // Starts `pointrix --simulate talon_wireless:receiver` with the extra
    // arguments and waits until its mouse is on the bus.
    void StartWindow(const std::vector<std::string>& extra = {});
    // pointrixctl with the same folders and bus.
    ProcessResult Ctl(const std::vector<std::string>& args) const;
    std::string DeviceProperty(const std::string& name);
    BusCallResult CallDevice(const std::string& member,
                             const std::vector<std::uint32_t>& args = {});
    std::string WindowLog() const;

    TempDir tmp_;
    // An X display the window is shown on; empty: the offscreen platform.
    std::string display_;
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<BusClient> client_;
    std::unique_ptr<ChildProcess> window_;
};

}  // namespace pointrix::test
