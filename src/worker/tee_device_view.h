#pragma once

#include <memory>

#include "device_view.h"

namespace pointrix::device {

// Hands every call to two views in turn: the window and one more listener.
class TeeDeviceView final : public DeviceView {
  public:
    TeeDeviceView(std::shared_ptr<DeviceView> first, std::shared_ptr<DeviceView> second)
        : first_(std::move(first)), second_(std::move(second)) {}

    POINTRIX_DEVICE_VIEW_CALLS(POINTRIX_DEVICE_VIEW_OVERRIDE)

  private:
    std::shared_ptr<DeviceView> first_;
    std::shared_ptr<DeviceView> second_;
};

}  // namespace pointrix::device
