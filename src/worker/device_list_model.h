#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include "app/connection_mode.h"

namespace pointrix::device {

// What the device list shows, kept beside the window's own list so the
// worker can ask what is selected and what is online without reading a
// widget. Rows are the catalog's models; codes are model numbers. Safe from
// both threads.
class DeviceListModel {
  public:
    struct Row {
        int code = 0;
        std::string name;
        ConnectionMode linkKind = ConnectionMode::kCable;
        int online = 0;  // 0 offline, 1 online, 2 the receiver has no mouse
        std::uint32_t version = 0;
        int charging = 0;
        int battery = 0;
    };

    void AddDevice(const std::string& name, int code);
    void SetAllDeviceState(int online);
    // Rows without that code are left alone.
    void SetDeviceState(int code, ConnectionMode linkKind, int online);
    void SetDeviceVersion(int code, std::uint32_t version);
    void SetDeviceBattery(int code, int charging, int level);
    // Selects the row with that code; without one the selection stays.
    void SetSelectDevice(int code);
    // The selected row's code, 0 before any selection.
    int GetSelectDevice() const;
    int GetOnlineDevCount() const;
    bool Has(int code) const;
    std::optional<Row> Find(int code) const;
    std::vector<Row> Rows() const;

  private:
    Row* FindLocked(int code);

    mutable std::mutex mutex_;
    std::vector<Row> rows_;
    int selected_ = 0;
};

}  // namespace pointrix::device
