#pragma once

#include <string>

#include "hid_backend.h"

namespace pointrix::device {

// Real devices through hidapi's hidraw backend.
class HidapiBackend final : public HidBackend {
  public:
    HidapiBackend();
    ~HidapiBackend() override;
    HidapiBackend(const HidapiBackend&) = delete;
    HidapiBackend& operator=(const HidapiBackend&) = delete;

    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidHandle> Open(const std::string& path, std::string* error) override;

  private:
    bool initialised_ = false;
};

// Why an interface could not be opened, from the error the open gave; a
// refused permission names the udev rule that grants it.
std::string DescribeOpenFailure(const std::string& path, int error);

// Length of the longest output report (report number included) a HID
// report descriptor declares; 0 when it declares none.
std::size_t OutputReportLength(std::span<const std::uint8_t> descriptor);

}  // namespace pointrix::device
