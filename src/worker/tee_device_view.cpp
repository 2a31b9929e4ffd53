#include "tee_device_view.h"

namespace pointrix::device {

void TeeDeviceView::SetAllDeviceState(int online) {
    first_->SetAllDeviceState(online);
    second_->SetAllDeviceState(online);
}

void TeeDeviceView::SetDeviceState(int model, int linkKind, int online) {
    first_->SetDeviceState(model, linkKind, online);
    second_->SetDeviceState(model, linkKind, online);
}

void TeeDeviceView::SetDeviceVersion(int model, std::uint32_t releaseNumber) {
    first_->SetDeviceVersion(model, releaseNumber);
    second_->SetDeviceVersion(model, releaseNumber);
}

void TeeDeviceView::SetDeviceBattery(int model, int charging, int level) {
    first_->SetDeviceBattery(model, charging, level);
    second_->SetDeviceBattery(model, charging, level);
}

void TeeDeviceView::SetSelectDevice(int model) {
    first_->SetSelectDevice(model);
    second_->SetSelectDevice(model);
}

void TeeDeviceView::ShowDeviceList(bool shown) {
    first_->ShowDeviceList(shown);
    second_->ShowDeviceList(shown);
}

void TeeDeviceView::SetBatteryInfo(int level, int charging) {
    first_->SetBatteryInfo(level, charging);
    second_->SetBatteryInfo(level, charging);
}

void TeeDeviceView::SetStateText(int textNumber, const std::string& text) {
    first_->SetStateText(textNumber, text);
    second_->SetStateText(textNumber, text);
}

void TeeDeviceView::ShowDeviceView() {
    first_->ShowDeviceView();
    second_->ShowDeviceView();
}

void TeeDeviceView::ShowNoDeviceView() {
    first_->ShowNoDeviceView();
    second_->ShowNoDeviceView();
}

void TeeDeviceView::ShowNoDevicePanels(bool shown) {
    first_->ShowNoDevicePanels(shown);
    second_->ShowNoDevicePanels(shown);
}

void TeeDeviceView::SelectPageTab(int index) {
    first_->SelectPageTab(index);
    second_->SelectPageTab(index);
}

void TeeDeviceView::ClosePopups() {
    first_->ClosePopups();
    second_->ClosePopups();
}

void TeeDeviceView::HideDpiPopup() {
    first_->HideDpiPopup();
    second_->HideDpiPopup();
}

void TeeDeviceView::ShowCurrentDevice(int model, const CurrentDevice& device) {
    first_->ShowCurrentDevice(model, device);
    second_->ShowCurrentDevice(model, device);
}

void TeeDeviceView::ShowPage(Page page, int profile) {
    first_->ShowPage(page, profile);
    second_->ShowPage(page, profile);
}

void TeeDeviceView::ShowProfileName(int profile, const std::string& name) {
    first_->ShowProfileName(profile, name);
    second_->ShowProfileName(profile, name);
}

void TeeDeviceView::ShowSensor(int sensorCode, const SensorLimits& limits) {
    first_->ShowSensor(sensorCode, limits);
    second_->ShowSensor(sensorCode, limits);
}

void TeeDeviceView::ShowReportRateLevel(int level) {
    first_->ShowReportRateLevel(level);
    second_->ShowReportRateLevel(level);
}

void TeeDeviceView::ShowDpiCount(int count) {
    first_->ShowDpiCount(count);
    second_->ShowDpiCount(count);
}

void TeeDeviceView::ShowDpiStage(int index) {
    first_->ShowDpiStage(index);
    second_->ShowDpiStage(index);
}

void TeeDeviceView::ShowReceiverVersion(const std::string& label, const std::string& note) {
    first_->ShowReceiverVersion(label, note);
    second_->ShowReceiverVersion(label, note);
}

void TeeDeviceView::ShowFirmwareVersion(int connectionKind, const std::string& label,
                                        const std::string& note) {
    first_->ShowFirmwareVersion(connectionKind, label, note);
    second_->ShowFirmwareVersion(connectionKind, label, note);
}

void TeeDeviceView::CloseUpgradeProgress() {
    first_->CloseUpgradeProgress();
    second_->CloseUpgradeProgress();
}

}  // namespace pointrix::device
