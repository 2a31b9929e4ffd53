#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pointrix::device {

// One HID interface as enumeration reports it.
struct HidInterfaceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::string productString;
};

// An opened interface; closing it is destroying it.
class HidHandle {
  public:
    virtual ~HidHandle() = default;
    // Bytes written (report number first), or -1 on failure.
    virtual int Write(std::span<const std::uint8_t> report) = 0;
    // Bytes read into the buffer, 0 on time-out, -1 on failure (the device
    // is gone). A negative time-out waits until data comes.
    virtual int Read(std::span<std::uint8_t> buffer, int timeoutMs) = 0;
    // Read that also ends, with 0, once CancelRead was called (before or
    // during it), so a reader that only waits for news gives way at once.
    virtual int ReadUnlessCancelled(std::span<std::uint8_t> buffer, int timeoutMs) = 0;
    // Any thread.
    virtual void CancelRead() = 0;
    virtual std::string ProductString() = 0;
};

// The one way to reach a mouse: real hidraw devices or the simulator.
class HidBackend {
  public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // nullptr when the interface cannot be opened; error then says why.
    virtual std::unique_ptr<HidHandle> Open(const std::string& path, std::string* error) = 0;
};

// The file name of the udev rule that gives the logged-in user the mice.
inline constexpr const char* kUdevRuleName = "69-pointrix.rules";

}  // namespace pointrix::device
