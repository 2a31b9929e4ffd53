/*
 * Keeps one row per device code behind a mutex, so one thread can update the list while another
 * reads it. AddDevice creates the rows; the per-device setters look a row up and do nothing when
 * the code is unknown. Readers get copies, never references into the list. The mutex is not
 * recursive, so a method holding it must use FindLocked and not call another public method.
 */
#include "device_list_model.h"

#include <algorithm>

namespace pointrix::device {

// The caller must hold mutex_ and drop the pointer before releasing it, since a later push_back
// may move the rows.
DeviceListModel::Row* DeviceListModel::FindLocked(int code) {
    for (auto& row : rows_) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

void DeviceListModel::AddDevice(const std::string& name, int code) {
    std::lock_guard lock(mutex_);
    // A repeated code keeps the first row and its name. A new row starts with the defaults: cable,
    // offline, no version or battery.
    if (FindLocked(code) == nullptr) {
        rows_.push_back({code, name});
    }
}

void DeviceListModel::SetAllDeviceState(int online) {
    std::lock_guard lock(mutex_);
    // Only the online value changes; link kind, version and battery keep their last values.
    for (auto& row : rows_) {
        row.online = online;
    }
}

void DeviceListModel::SetDeviceState(int code, ConnectionMode linkKind, int online) {
    std::lock_guard lock(mutex_);
    if (auto* row = FindLocked(code)) {
        row->linkKind = linkKind;
        row->online = online;
    }
}

void DeviceListModel::SetDeviceVersion(int code, std::uint32_t version) {
    std::lock_guard lock(mutex_);
    if (auto* row = FindLocked(code)) {
        row->version = version;
    }
}

void DeviceListModel::SetDeviceBattery(int code, int charging, int level) {
    std::lock_guard lock(mutex_);
    if (auto* row = FindLocked(code)) {
        row->charging = charging;
        row->battery = level;
    }
}

void DeviceListModel::SetSelectDevice(int code) {
    std::lock_guard lock(mutex_);
    if (FindLocked(code) != nullptr) {
        selected_ = code;
    }
}

int DeviceListModel::GetSelectDevice() const {
    std::lock_guard lock(mutex_);
    return selected_;
}

int DeviceListModel::GetOnlineDevCount() const {
    std::lock_guard lock(mutex_);
    // State 2 does not count as online: rows with 1, 2, 0 and 1 give 2.
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.online == 1; }));
}

bool DeviceListModel::Has(int code) const {
    // Takes no lock itself, because Find does and a second lock on the same thread would hang.
    return Find(code).has_value();
}

std::optional<DeviceListModel::Row> DeviceListModel::Find(int code) const {
    std::lock_guard lock(mutex_);
    for (const auto& row : rows_) {
        if (row.code == code) {
            return row;
        }
    }
    return std::nullopt;
}

std::vector<DeviceListModel::Row> DeviceListModel::Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

}  // namespace pointrix::device
