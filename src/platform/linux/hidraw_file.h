#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/unique_fd.h"

namespace pointrix::platform {

// One opened /dev/hidrawN node. Reads may be cut short from another thread,
// so a waiting reader gives way at once.
class HidrawFile {
  public:
    // nullptr when the node cannot be opened; `error` is then its errno.
    static std::unique_ptr<HidrawFile> Open(const std::string& path, int* error);

    HidrawFile(UniqueFd device, UniqueFd cancel);
    HidrawFile(const HidrawFile&) = delete;
    HidrawFile& operator=(const HidrawFile&) = delete;

    // Bytes written (report number first), or -1.
    int Write(std::span<const std::uint8_t> report);
    // Bytes read, 0 when nothing came in time, -1 when the device is gone or
    // failed. A negative time-out waits until data comes.
    int Read(std::span<std::uint8_t> buffer, int timeoutMs);
    // Read that also ends, with 0, once CancelRead was called (before or
    // during it); that cancel is then used up.
    int ReadUnlessCancelled(std::span<std::uint8_t> buffer, int timeoutMs);
    // Any thread.
    void CancelRead();

  private:
    int WaitAndRead(std::span<std::uint8_t> buffer, int timeoutMs, bool cancellable);

    UniqueFd device_;
    UniqueFd cancel_;
};

}  // namespace pointrix::platform
