#include "ui/main_window/queued_device_view.h"

#include "ui/dui/ui_task_queue.h"
#include "ui/main_window/device_main_dlg.h"

namespace pointrix::ui {

QueuedDeviceView::QueuedDeviceView(DeviceMainDlg& window)
    : window_(&window), queue_(window.ViewQueue()) {}

template <class Call>
void QueuedDeviceView::Post(Call call) {
    // The queue runs nothing once the window is gone, so the pointer is safe there.
    queue_->Post([w = window_, call = std::move(call)] { call(*w); });
}

void QueuedDeviceView::SetAllDeviceState(int online) {
    Post([=](DeviceMainDlg& w) { w.SetAllDeviceState(online); });
}
void QueuedDeviceView::SetDeviceState(int model, int linkKind, int online) {
    Post([=](DeviceMainDlg& w) { w.SetDeviceState(model, linkKind, online); });
}
void QueuedDeviceView::SetDeviceVersion(int model, std::uint32_t releaseNumber) {
    Post([=](DeviceMainDlg& w) { w.SetDeviceVersion(model, releaseNumber); });
}
void QueuedDeviceView::SetDeviceBattery(int model, int charging, int level) {
    Post([=](DeviceMainDlg& w) { w.SetDeviceBattery(model, charging, level); });
}
void QueuedDeviceView::SetSelectDevice(int model) {
    Post([=](DeviceMainDlg& w) { w.SetSelectDevice(model); });
}
void QueuedDeviceView::ShowDeviceList(bool shown) {
    Post([=](DeviceMainDlg& w) { w.ShowDeviceList(shown); });
}
void QueuedDeviceView::SetBatteryInfo(int level, int charging) {
    Post([=](DeviceMainDlg& w) { w.SetBatteryInfo(level, charging); });
}
void QueuedDeviceView::SetStateText(int textNumber, const std::string& text) {
    Post([=](DeviceMainDlg& w) { w.SetStateText(textNumber, text); });
}
void QueuedDeviceView::ShowDeviceView() {
    Post([](DeviceMainDlg& w) { w.ShowDeviceView(); });
}
void QueuedDeviceView::ShowNoDeviceView() {
    Post([](DeviceMainDlg& w) { w.ShowNoDeviceView(); });
}
void QueuedDeviceView::ShowNoDevicePanels(bool shown) {
    Post([=](DeviceMainDlg& w) { w.ShowNoDevicePanels(shown); });
}
void QueuedDeviceView::SelectPageTab(int index) {
    Post([=](DeviceMainDlg& w) { w.SelectPageTab(index); });
}
void QueuedDeviceView::ClosePopups() {
    Post([](DeviceMainDlg& w) { w.ClosePopups(); });
}
void QueuedDeviceView::HideDpiPopup() {
    Post([](DeviceMainDlg& w) { w.HideDpiPopup(); });
}
void QueuedDeviceView::ShowCurrentDevice(int model, const CurrentDevice& device) {
    Post([=](DeviceMainDlg& w) { w.ShowCurrentDevice(model, device); });
}
void QueuedDeviceView::ShowPage(device::Page page, int profile) {
    DeviceMainDlg::PageKind kind = DeviceMainDlg::PageKind::kProfile;
    switch (page) {
        case device::Page::kProfile:
            kind = DeviceMainDlg::PageKind::kProfile;
            break;
        case device::Page::kButtons:
            kind = DeviceMainDlg::PageKind::kButtons;
            break;
        case device::Page::kMacros:
            kind = DeviceMainDlg::PageKind::kMacros;
            break;
        case device::Page::kReportRate:
            kind = DeviceMainDlg::PageKind::kReportRate;
            break;
        case device::Page::kLighting:
            kind = DeviceMainDlg::PageKind::kLighting;
            break;
        case device::Page::kDpi:
            kind = DeviceMainDlg::PageKind::kDpi;
            break;
    }
    Post([=](DeviceMainDlg& w) { w.ShowPage(kind, profile); });
}
void QueuedDeviceView::ShowProfileName(int profile, const std::string& name) {
    Post([=](DeviceMainDlg& w) { w.ShowProfileName(profile, name); });
}
void QueuedDeviceView::ShowSensor(int sensorCode, const device::SensorLimits& limits) {
    Post([=](DeviceMainDlg& w) { w.ShowSensor(sensorCode, limits); });
}
void QueuedDeviceView::ShowReportRateLevel(int level) {
    Post([=](DeviceMainDlg& w) { w.ShowReportRateLevel(level); });
}
void QueuedDeviceView::ShowDpiCount(int count) {
    Post([=](DeviceMainDlg& w) { w.ShowDpiCount(count); });
}
void QueuedDeviceView::ShowDpiStage(int index) {
    Post([=](DeviceMainDlg& w) { w.ShowDpiStage(index); });
}
void QueuedDeviceView::ShowReceiverVersion(const std::string& label, const std::string& note) {
    Post([=](DeviceMainDlg& w) { w.ShowReceiverVersion(label, note); });
}
void QueuedDeviceView::ShowFirmwareVersion(int connectionKind, const std::string& label,
                                           const std::string& note) {
    Post([=](DeviceMainDlg& w) { w.ShowFirmwareVersion(connectionKind, label, note); });
}
void QueuedDeviceView::CloseUpgradeProgress() {
    Post([](DeviceMainDlg& w) { w.CloseUpgradeProgress(); });
}

}  // namespace pointrix::ui
