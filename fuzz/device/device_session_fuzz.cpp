// A device that answers with whatever the input says: the registry enumerates it, reads all
// its settings, writes them, polls for notifications and follows its link reports. Nothing may
// crash, and a write counts as confirmed only when the device really sent that command's code
// with status 0.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "device/device_manager.h"
#include "device/device_operations.h"
#include "device/protocol/command_codes.h"
#include "fuzz_support.h"

using namespace pointrix::device;
using pointrix::ConnectionMode;
using pointrix::fuzz::Check;

namespace {

// Plays a scripted HID device to a real DeviceManager. ScriptedBackend offers one interface and
// opens ScriptedHandle objects on it, which turn the fuzz input into read results and log what
// they deliver. The entry point picks cable or receiver, refreshes the manager, reads the
// settings, sends the writes and polls; after a write that claims success it has Confirmed look
// through the log for the matching reply. Handles share one input and one log, so the sequence of
// reads across all of them decides which bytes answer which request.
constexpr int kCableModel = 201;
constexpr int kReceiverModel = 202;

// Reads come from the input: a length byte, then that many bytes. Length 0xFF means the device
// is gone, 0xFE a time-out; when the input runs out every read times out.
class ScriptedHandle final : public HidHandle {
  public:
    ScriptedHandle(FuzzedDataProvider& in, std::vector<std::vector<std::uint8_t>>& log)
        : in_(in), log_(log) {}

    // Written bytes are ignored, so a reply never depends on the request; a full-length result
    // just lets the caller go on to read.
    int Write(std::span<const std::uint8_t> report) override {
        return gone_ ? -1 : static_cast<int>(report.size());
    }
    int Read(std::span<std::uint8_t> buffer, int) override {
        if (gone_) {
            return -1;
        }
        if (in_.remaining_bytes() == 0) {
            return 0;
        }
        // FuzzedDataProvider takes integers from the end of the input and byte strings from the
        // front, so lengths and report bodies are used up from opposite ends.
        const std::uint8_t length = in_.ConsumeIntegral<std::uint8_t>();
        if (length == 0xFF) {
            gone_ = true;
            return -1;
        }
        if (length == 0xFE) {
            return 0;
        }
        // ConsumeBytes returns fewer bytes when the input is short. Bytes beyond the buffer are
        // used up and dropped: length 200 into a 64-byte buffer takes 200 from the input and
        // delivers 64.
        std::vector<std::uint8_t> bytes = in_.ConsumeBytes<std::uint8_t>(length);
        bytes.resize(std::min(bytes.size(), buffer.size()));
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        // Logged after trimming, so Confirmed sees exactly what the caller received.
        log_.push_back(bytes);
        return static_cast<int>(bytes.size());
    }
    int ReadUnlessCancelled(std::span<std::uint8_t> buffer, int timeoutMs) override {
        return Read(buffer, timeoutMs);
    }
    void CancelRead() override {}
    std::string ProductString() override { return "scripted"; }

  private:
    // Borrowed, as in the backend: the provider and the log must outlive the manager, which the
    // entry point ensures by declaring them first.
    FuzzedDataProvider& in_;
    std::vector<std::vector<std::uint8_t>>& log_;
    // Kept per handle, so one opened after a loss starts out readable again.
    bool gone_ = false;
};

class ScriptedBackend final : public HidBackend {
  public:
    ScriptedBackend(FuzzedDataProvider& in, std::vector<std::vector<std::uint8_t>>& log,
                    std::uint16_t productId)
        : in_(in), log_(log), productId_(productId) {}

    // The interface stays listed after a handle has gone, so a later enumeration finds the device
    // again.
    std::vector<HidInterfaceInfo> Enumerate() override {
        HidInterfaceInfo info;
        info.path = "scripted";
        info.vendorId = 0x1209;
        info.productId = productId_;
        info.usagePage = 0x0001;
        info.usage = 0x0000;
        return {info};
    }
    std::unique_ptr<HidHandle> Open(const std::string&, std::string*) override {
        return std::make_unique<ScriptedHandle>(in_, log_);
    }

  private:
    FuzzedDataProvider& in_;
    std::vector<std::vector<std::uint8_t>>& log_;
    std::uint16_t productId_;
};

// True when a read since `from` confirmed the command (with or without report number).
bool Confirmed(const std::vector<std::vector<std::uint8_t>>& log, std::size_t from,
               std::uint8_t code) {
    // Starting at from keeps an earlier reply with the same code from counting for this write.
    for (std::size_t i = from; i < log.size(); ++i) {
        const auto& r = log[i];
        // Size is tested before indexing, since logged replies can be empty or one byte long.
        if ((r.size() >= 2 && r[0] == code && r[1] == kStatusAccepted) ||
            (r.size() >= 3 && r[0] == 0 && r[1] == code && r[2] == kStatusAccepted)) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<std::vector<std::uint8_t>> log;
    const bool receiver = in.ConsumeBool();
    DeviceManager devices(std::make_shared<ScriptedBackend>(in, log, receiver ? 0x0003 : 0x0001));
    devices.SetRetryPause(0);
    // The ids repeat those Enumerate reports; the product id, 0x0001 or 0x0003, tells cable from
    // receiver.
    devices.SetSupportedModels(
        {{0x1209, 0x0001, "", kCableModel, ConnectionMode::kCable, "PV01"},
         {0x1209, 0x0003, "", kReceiverModel, ConnectionMode::kReceiver, "PT02"}});
    devices.SetSelectedModel(receiver ? kReceiverModel : kCableModel);
    devices.Refresh();

    const auto info = CurrentDeviceInfo(devices);
    const int sensor = info ? info->sensorCode : 0;
    static_cast<void>(ReadDeviceSettings(devices, sensor, receiver));
    static_cast<void>(ReadLighting(devices, 0));

    const SensorContext context{sensor, LookupSensorLimits(sensor, SensorTableVariant::kRefresh)};
    struct Write {
        std::uint8_t code;
        bool (*send)(DeviceManager&, const SensorContext&);
    };
    const Write writes[] = {
        {kCmdWriteReportRate,
         [](DeviceManager& d, const SensorContext&) { return WriteReportRate(d, 1); }},
        {kCmdWriteDpiStages,
         [](DeviceManager& d, const SensorContext& s) {
             return WriteDpiStages(d, DpiStages{0, 2, {800, 1600}}, s);
         }},
        {kCmdWriteDpiColours,
         [](DeviceManager& d, const SensorContext&) { return WriteDpiColours(d, DpiColours{}); }},
        {kCmdWriteSensorOptions,
         [](DeviceManager& d, const SensorContext&) {
             return WriteSensorOptions(d, SensorOptions{1, 8});
         }},
        {kCmdWritePowerOptions,
         [](DeviceManager& d, const SensorContext&) {
             return WritePowerOptions(d, PowerOptions{1, 1, 1, 8});
         }},
        {kCmdWriteButtonMap,
         [](DeviceManager& d, const SensorContext&) {
             const ButtonRow rows[] = {{1, 2, 0x41, 0, 0, std::nullopt}};
             return WriteButtonMap(d, rows);
         }},
    };
    for (const Write& write : writes) {
        const std::size_t from = log.size();
        // Only a claimed success is tested; a write may report failure whatever the log holds.
        if (write.send(devices, context)) {
            Check(Confirmed(log, from, write.code), "a write reported confirmed without a reply");
        }
    }
    const std::size_t from = log.size();
    const MacroStep steps[] = {{2, 0x41}, {1, 20}, {3, 0x41}};
    if (WriteMacro(devices, 3, steps)) {
        Check(Confirmed(log, from, kCmdWriteMacro), "a macro reported sent without a reply");
    }

    std::array<std::uint8_t, kNotificationLength> report{};
    // Both limits matter: without input left there is nothing more to read, and 8 rounds bound the
    // run on long inputs.
    for (int poll = 0; poll < 8 && in.remaining_bytes() > 0; ++poll) {
        int model = 0;
        std::size_t length = 0;
        if (devices.PollNotification(report, &model, &length)) {
            Check(length <= report.size(), "a notification longer than its buffer");
            static_cast<void>(DecodeNotification(std::span(report.data(), length)));
        }
        devices.RefreshLinkStates();
    }
    std::vector<HidDeviceInfo> list;
    static_cast<void>(devices.GetLinkedList(list));
    static_cast<void>(devices.RequeryDeviceInfo());
    return 0;
}
