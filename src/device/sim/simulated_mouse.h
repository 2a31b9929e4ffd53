#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "simulated_model.h"
#include "simulated_upgrade.h"

namespace pointrix::device {

// What the simulated mouse keeps: for each write command the 27 payload
// bytes it last accepted (the matching read returns them), and the macros
// by button code.
struct MouseMemory {
    std::array<std::array<std::uint8_t, 27>, 16> blocks{};
    std::map<int, std::vector<std::uint8_t>> macros;
    std::uint16_t firmwareRelease = 0;  // of an installed upgrade; 0: the model's own
    bool operator==(const MouseMemory&) const = default;
};

enum class SimInterface { kConfiguration, kUpgrade };

// Status bytes of the simulated firmware.
inline constexpr std::uint8_t kSimStatusUnknownCommand = 0x01;
inline constexpr std::uint8_t kSimStatusBadChecksum = 0x02;
inline constexpr std::uint8_t kSimStatusNoMouse = 0x03;

// The device side of the protocol for one model on one connection. Thread
// safe: tests and the program's worker may use it at once.
class SimulatedMouse {
  public:
    SimulatedMouse(SimulatedModel model, ConnectionMode mode);

    const SimulatedModel& Model() const { return model_; }
    ConnectionMode Mode() const { return mode_; }

    // Behaviour knobs.
    void SetReplyDelay(std::chrono::milliseconds delay);
    void SetAnswering(bool answering);           // false: accepts writes, never replies
    void SetFailWrites(bool fail);               // writes report failure
    void SetReplyStatus(std::uint8_t status);    // non-zero: every reply carries it
    void SetReplyLength(std::size_t length);     // cut replies to this many data bytes; 0: whole
    void SetRejectedCommand(std::uint8_t code);  // that command is turned down; 0: none
    void VanishAfterWrites(int writes);          // that write is taken, then the device is gone
    void Vanish();
    bool Vanished() const;

    // The receiver's link to the mouse; a change sends a link report unless
    // told otherwise (to set up the state before the program starts).
    void SetLinked(bool linked, bool report = true);
    bool Linked() const;
    // What the next device-information reply and link report say.
    void SetBattery(int level, int charging);
    int BatteryLevel() const;
    int ChargingState() const;
    // Unsolicited reports.
    void EmitLinkReport();
    void EmitDpiStageReport(int index, int count);

    MouseMemory Memory() const;
    void SetMemory(const MouseMemory& memory);
    void ResetToFactory();  // the firmware stays
    static MouseMemory FactoryMemory(const SimulatedModel& model);

    // Every frame written to the configuration interface, oldest first.
    std::vector<std::vector<std::uint8_t>> ReceivedFrames() const;
    void ClearReceivedFrames();

    // The firmware release the mouse reports: of the last good upgrade, else the model's.
    std::uint16_t ReleaseNumber() const;
    void SetUpgradeFaults(const SimUpgradeFaults& faults);
    SimUpgradeReport UpgradeReport() const;

    // True once after the memory changed.
    bool TakeChanged();

    // The interfaces' side.
    int HandleWrite(SimInterface which, std::span<const std::uint8_t> report);
    // A cancellable read ends with 0 once CancelRead was called; other reads
    // leave that cancel for it.
    int HandleRead(SimInterface which, std::span<std::uint8_t> buffer, int timeoutMs,
                   bool cancellable = false);
    void CancelRead();

  private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point readyAt;
        std::vector<std::uint8_t> bytes;  // report number first
    };

    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> frame);
    std::vector<std::uint8_t> ReplyHeader(std::uint8_t code, std::uint8_t status) const;
    void Queue(std::vector<std::uint8_t> bytes, Clock::duration delay);
    void RestoreFactoryKeepingFirmware();

    const SimulatedModel model_;
    const ConnectionMode mode_;

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    MouseMemory memory_;
    std::deque<Pending> input_;
    std::vector<std::vector<std::uint8_t>> received_;
    std::vector<std::uint8_t> macroAssembly_;
    SimulatedUpgrade upgrade_;
    std::chrono::milliseconds replyDelay_{1};
    bool answering_ = true;
    bool readCancelled_ = false;
    bool failWrites_ = false;
    std::uint8_t forcedStatus_ = 0;
    std::size_t replyLength_ = 0;
    std::uint8_t rejectedCommand_ = 0;
    int vanishCountdown_ = 0;
    bool vanished_ = false;
    bool linked_ = true;
    int battery_ = 0;
    int charging_ = 0;
    bool changed_ = false;
};

}  // namespace pointrix::device
