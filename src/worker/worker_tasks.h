#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "device/device_operations.h"
#include "device/task_codes.h"
#include "device_list_model.h"
#include "worker_deps.h"

namespace pointrix::device {

// The work of each task and of the idle poll, run on the worker thread
// only (the few members other threads use say so).
class WorkerTasks {
  public:
    // Waits that long; false when the worker is being stopped meanwhile.
    using Sleep = std::function<bool(std::chrono::milliseconds)>;
    WorkerTasks(WorkerDeps deps, Sleep sleep);

    // False when the mouse did not confirm a write the task made or did not answer its read.
    bool Run(device::Task task);
    // The buttons the last task's button map left out (their macros are longer than the mouse
    // takes), handed over once.
    std::vector<OversizedMacroButton> TakeLeftOut() { return std::exchange(leftOut_, {}); }
    // One notification, when one came, handled.
    void PollOnce();

    // Any thread.
    bool ReceiverPresent() const { return receiverPresent_.load(); }
    DeviceListModel& List() { return list_; }
    // The next connection of every model reads its settings again.
    void ForgetSettingsRead();
    // The macro of that button changed; the next button-map write sends it first.
    void SetPendingMacroButton(int buttonCode) { pendingMacroButton_.store(buttonCode); }

  private:
    enum class Variant { kRefresh, kLink };

    void RegistryRefresh();
    void DeviceRead(std::chrono::milliseconds wait);
    void RemovalRefresh();
    // False when the mouse was not linked or answered none of the read.
    bool Reload();
    void DeviceStateRefresh();
    // False when the mouse is not linked; answered, when given, is false after a first read
    // the mouse answered none of.
    bool SettingsRead(Variant variant, bool* answered = nullptr);
    void WriteFailure();
    void HandleLink(const LinkReport& report, int model);
    void HandleDpiStage(const DpiStageReport& report);
    bool DpiFactoryReset();
    void DeviceFactoryReset();
    void FirmwareUpgrade();

    // Write tasks: the active profile's values, then the write-failure
    // handling when the mouse did not confirm.
    bool Write(device::Task task);
    std::optional<PendingMacro> TakePendingMacro(int profile);

    void LoadDescription(int model);
    void ReloadProfilePage();
    void ReloadPage(Page page);
    void ReloadPages();
    void ReloadDpiPage();
    void ShowVersionLabels();
    void ApplyDeviceInformation(Variant variant);
    void SetStateText(int number, const std::string& text);
    void SetDeviceState(int model, ConnectionMode linkKind, int online);
    int Profile() const;

    WorkerDeps d_;
    Sleep sleep_;
    DeviceListModel list_;

    std::atomic<bool> receiverPresent_{false};
    std::atomic<int> pendingMacroButton_{-1};
    mutable std::mutex readMutex_;
    std::set<int> settingsRead_;

    int currentModel_ = 0;
    bool mouseLinked_ = false;
    SensorContext sensor_;
    int rateLevel_ = 4;
    int battery_ = 0;
    int charging_ = 0;
    int linkFlag_ = 0;
    std::string receiverVersion_;
    std::string localFirmwareVersion_;
    CurrentDevice current_;
    std::optional<DeviceDescription> description_;
    std::string openAttr_;  // the model whose database is open
    int profile_ = 0;
    std::vector<OversizedMacroButton> leftOut_;
};

}  // namespace pointrix::device
