#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/connection_mode.h"
#include "hid_backend.h"

namespace pointrix::device {

// How long one poll waits for a report unless told otherwise.
inline constexpr int kNotificationWaitMs = 100;

// One connection of a supported model, as the catalog lists it.
struct SupportedModel {
    std::uint32_t vendorId = 0;
    std::uint32_t productId = 0;
    std::string name;
    int modelNumber = 0;
    ConnectionMode connectionMode = ConnectionMode::kCable;
    std::string devId;
};

// Model number of a catalog entry whose dev_id is shorter than 4 characters.
inline constexpr int kWildcardModelNumber = 101;

enum LinkState : int {
    kLinkNoMouse = 0,  // a receiver without a linked mouse
    kLinkAnswers = 1,  // a mouse answers on this interface
    kLinkLost = 2,     // the receiver reported on a state refresh that no mouse is linked
};

inline constexpr std::size_t kInformationLength = 65;
inline constexpr std::size_t kMaxPathLength = 1023;
inline constexpr std::size_t kNotificationLength = 65;

// What the registry knows about one opened interface.
struct HidDeviceInfo {
    int index = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string path;
    std::string productString;
    std::uint32_t releaseNumber = 0;
    int modelNumber = 0;
    ConnectionMode connectionMode = ConnectionMode::kCable;
    int linkState = kLinkAnswers;
    std::string identity;  // empty until a device-information reply came
    std::array<std::uint8_t, kInformationLength> information{};
};

// One opened interface, owned by the registry.
class HidDevice {
  public:
    HidDevice(HidDeviceInfo info, std::unique_ptr<HidHandle> handle)
        : info_(std::move(info)), handle_(std::move(handle)) {}

    HidDeviceInfo& Info() { return info_; }
    const HidDeviceInfo& Info() const { return info_; }
    HidHandle* Handle() const { return handle_.get(); }

  private:
    HidDeviceInfo info_;
    std::unique_ptr<HidHandle> handle_;
};

enum TraceLevel : int { kTraceInfo = 0, kTraceReport = 1 };
using TraceHook = std::function<void(int level, const std::string& message)>;

// The process-wide registry of opened mice and the transport to them.
class DeviceManager {
  public:
    DeviceManager();
    explicit DeviceManager(std::shared_ptr<HidBackend> backend);
    ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    static DeviceManager& Instance();

    // Changing the backend closes everything opened through the old one.
    void SetBackend(std::shared_ptr<HidBackend> backend);
    // Called at the interesting points, and with every report when set:
    // "> " and the bytes written, "< " and the bytes read.
    void SetTraceHook(TraceHook hook);

    void SetSupportedModels(std::vector<SupportedModel> models);
    std::vector<SupportedModel> SupportedModels() const;
    void SetSelectedModel(int modelNumber);
    int SelectedModel() const;
    bool Initialised() const;
    void SetInitialised(bool initialised);

    // Opens every supported configuration interface and asks each who it is.
    void EnumerateDevice();
    void CloseAll();
    void ClearCurrentHandle();
    // Clear the current-handle cache, close all, enumerate, set initialised.
    void Refresh();
    // Why supported interfaces of the last enumeration could not be opened.
    std::vector<std::string> OpenFailures() const;

    int ResolveModel(std::uint16_t vendorId, std::uint16_t productId,
                     const std::string& identity) const;
    bool IsSupported(std::uint16_t vendorId, std::uint16_t productId) const;
    ConnectionMode ModeOf(std::uint16_t vendorId, std::uint16_t productId) const;

    // The interface commands go to, when there is one.
    std::optional<HidDeviceInfo> CurrentDevice();
    // 0 cable, 1 receiver, -1 none, for the selected model.
    ConnectionMode ConnectionKind() const;
    // All records (selected model 0) or those of the selected model; the
    // second form only those a mouse answers on. False when nothing is open.
    bool GetOnlineList(std::vector<HidDeviceInfo>& out) const;
    bool GetLinkedList(std::vector<HidDeviceInfo>& out) const;
    std::vector<HidDeviceInfo> Records() const;
    bool IsOnline(int modelNumber) const;
    void SetLinkState(int modelNumber, ConnectionMode mode, int state);
    void RefreshLinkStates();
    bool CurrentIdentifiers(std::uint16_t& vendorId, std::uint16_t& productId);
    std::optional<std::uint32_t> ReleaseNumberByMode(ConnectionMode mode) const;

    // One command transaction on the current device: write, then read until
    // the mouse confirms. The confirmed reply replaces the buffer (report
    // number removed, rest zero) and its length goes to replyLength.
    bool SendCommand(std::span<std::uint8_t> buffer, std::size_t* replyLength = nullptr);
    // The stored device-information reply of the current device.
    bool QueryDeviceInfo(std::span<std::uint8_t, kInformationLength> out);
    // Asks the current device again and keeps the reply with its record.
    bool RequeryDeviceInfo();
    // One unsolicited report, when one came within waitMs; buffer of 65 bytes.
    // With several receivers open and no current device each is asked in
    // turn for a moment instead.
    bool PollNotification(std::span<std::uint8_t, kNotificationLength> buffer, int* modelNumber,
                          std::size_t* length = nullptr, int waitMs = kNotificationWaitMs);
    // Any thread: the notification read waiting now, or the next one, ends at
    // once with nothing read, so queued work need not wait for its time-out.
    void InterruptPoll();
    // Forgets interruptions so far; the poller calls it before it looks for work.
    void ClearPollInterrupt();

    // The firmware-transfer interface of a model.
    bool OpenUpgradeInterface(std::uint16_t vendorId, std::uint16_t productId);
    bool SendUpgradePacket(std::span<const std::uint8_t, 64> packet);
    bool HasUpgradeInterface() const;
    void CloseUpgradeInterface();

    // Time between the two device-information attempts; tests shorten it.
    void SetRetryPause(int milliseconds);

  private:
    struct PendingReport {
        int recordIndex;
        std::vector<std::uint8_t> bytes;
    };

    HidDevice* CurrentLocked();
    ConnectionMode ConnectionKindLocked() const;
    int ResolveModelLocked(std::uint16_t vendorId, std::uint16_t productId,
                           const std::string& identity) const;
    void CloseAllLocked();
    bool WriteReport(HidDevice& device, std::span<const std::uint8_t> report);
    // A cancellable read is one InterruptPoll may end early.
    int ReadReport(HidDevice& device, std::span<std::uint8_t> buffer, int timeoutMs,
                   bool cancellable = false);
    int ReadNotification(HidDevice& device, std::span<std::uint8_t> buffer, int timeoutMs);
    bool Transaction(HidDevice& device, std::span<std::uint8_t> buffer, std::size_t* replyLength);
    bool QueryInfoLocked(HidDevice& device);
    bool QueryInfoWithRetry(HidDevice& device);
    void Keep(const HidDevice& device, std::span<const std::uint8_t> report);
    void Trace(int level, const std::string& message) const;
    void TraceBytes(const char* prefix, std::span<const std::uint8_t> bytes) const;

    mutable std::recursive_mutex mutex_;
    std::shared_ptr<HidBackend> backend_;
    TraceHook trace_;
    bool initialised_ = false;
    std::vector<std::unique_ptr<HidDevice>> opened_;
    std::vector<SupportedModel> models_;
    int selectedModel_ = 0;
    HidDevice* current_ = nullptr;
    std::unique_ptr<HidHandle> upgrade_;
    std::deque<PendingReport> pending_;
    std::vector<std::string> openFailures_;
    int retryPauseMs_ = 500;

    // Apart from mutex_, which the poll holds while it waits.
    std::mutex pollMutex_;
    HidHandle* polling_ = nullptr;
    bool pollInterrupted_ = false;
};

}  // namespace pointrix::device
