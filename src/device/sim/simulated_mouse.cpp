/*
 * Plays the device side of the mouse protocol in memory: a frame written to the configuration
 * interface is checked, applied to the stored settings and answered with a reply that a later read
 * picks up. HandleWrite has Answer build the reply and queues it with a due time; HandleRead
 * sleeps until a report is due, the timeout passes, a cancel arrives or the mouse vanishes.
 * Upgrade packets go to a separate object that HandleRead asks for answers. One mutex guards the
 * changing state, and the private helpers expect their caller to hold it.
 */
#include "simulated_mouse.h"

#include <algorithm>
#include <utility>

#include "device/protocol/command_codes.h"
#include "device/protocol/frames.h"

namespace pointrix::device {

namespace {

constexpr std::size_t kInputReportLength = 65;  // report number + 64 data bytes
constexpr std::size_t kMaxLoggedFrames = 256;

// Keeps the payload alone, so a factory block has the same form as one stored from a written frame
// and a read can return either as it is.
std::array<std::uint8_t, 27> PayloadOf(const Frame& frame) {
    std::array<std::uint8_t, 27> payload{};
    std::copy_n(frame.bytes.begin() + kPayloadOffset, payload.size(), payload.begin());
    return payload;
}

}  // namespace

// The later members are built from model_, not from the parameter, which has been moved from by
// then. This relies on model_ being declared before them in the class.
SimulatedMouse::SimulatedMouse(SimulatedModel model, ConnectionMode mode)
    : model_(std::move(model)),
      mode_(mode),
      memory_(FactoryMemory(model_)),
      battery_(model_.batteryLevel),
      charging_(model_.chargingState) {}

MouseMemory SimulatedMouse::FactoryMemory(const SimulatedModel& model) {
    MouseMemory memory;
    const auto limits = LookupSensorLimits(model.sensorCode, SensorTableVariant::kRefresh);
    // The write command's code is the index into blocks, so these codes must stay below 16. Macros
    // stay empty and the firmware release 0, which stands for the model's own.
    memory.blocks[kCmdWriteReportRate] = PayloadOf(BuildReportRateFrame(model.reportRate));
    memory.blocks[kCmdWriteDpiStages] =
        PayloadOf(BuildDpiStagesFrame(model.dpi, model.sensorCode, limits));
    memory.blocks[kCmdWriteDpiColours] = PayloadOf(BuildDpiColoursFrame(model.dpiColours));
    memory.blocks[kCmdWriteLighting] = PayloadOf(BuildLightingFrame(model.lighting));
    memory.blocks[kCmdWriteSensorOptions] = PayloadOf(BuildSensorOptionsFrame(model.sensor));
    memory.blocks[kCmdWritePowerOptions] = PayloadOf(BuildPowerOptionsFrame(model.power));
    memory.blocks[kCmdWriteButtonMap] = PayloadOf(BuildButtonMapFrame(model.buttons));
    return memory;
}

void SimulatedMouse::SetReplyDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    replyDelay_ = delay;
}

void SimulatedMouse::SetAnswering(bool answering) {
    std::lock_guard lock(mutex_);
    answering_ = answering;
}

void SimulatedMouse::SetFailWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

void SimulatedMouse::SetReplyStatus(std::uint8_t status) {
    std::lock_guard lock(mutex_);
    forcedStatus_ = status;
}

void SimulatedMouse::SetReplyLength(std::size_t length) {
    std::lock_guard lock(mutex_);
    replyLength_ = length;
}

void SimulatedMouse::SetRejectedCommand(std::uint8_t code) {
    std::lock_guard lock(mutex_);
    rejectedCommand_ = code;
}

// With 3, two configuration frames are handled normally; the third is logged and reported as
// written, but is neither applied nor answered. Zero turns the countdown off.
void SimulatedMouse::VanishAfterWrites(int writes) {
    std::lock_guard lock(mutex_);
    vanishCountdown_ = writes;
}

void SimulatedMouse::Vanish() {
    {
        std::lock_guard lock(mutex_);
        vanished_ = true;
    }
    // Wakes a read that is already waiting, so it returns -1 now and not at its timeout.
    arrived_.notify_all();
}

bool SimulatedMouse::Vanished() const {
    std::lock_guard lock(mutex_);
    return vanished_;
}

void SimulatedMouse::SetLinked(bool linked, bool report) {
    {
        std::lock_guard lock(mutex_);
        if (linked_ == linked) {
            return;
        }
        linked_ = linked;
    }
    // Called after the lock is released, because EmitLinkReport takes the same non-recursive
    // mutex.
    if (report) {
        EmitLinkReport();
    }
}

bool SimulatedMouse::Linked() const {
    std::lock_guard lock(mutex_);
    return linked_;
}

void SimulatedMouse::SetBattery(int level, int charging) {
    std::lock_guard lock(mutex_);
    battery_ = level;
    charging_ = charging;
}

int SimulatedMouse::BatteryLevel() const {
    std::lock_guard lock(mutex_);
    return battery_;
}

int SimulatedMouse::ChargingState() const {
    std::lock_guard lock(mutex_);
    return charging_;
}

void SimulatedMouse::EmitLinkReport() {
    {
        std::lock_guard lock(mutex_);
        std::vector<std::uint8_t> report(kInputReportLength, 0);
        // Byte 0 is the report number and stays 0. A linked mouse at level 90 that is not charging
        // sends the code, 1, 90, 0; without a link the last three are all 0.
        report[1] = kNotifyLink;
        report[2] = linked_ ? 1 : 0;
        report[3] = linked_ ? static_cast<std::uint8_t>(battery_) : 0;
        report[4] = linked_ ? static_cast<std::uint8_t>(charging_) : 0;
        Queue(std::move(report), Clock::duration::zero());
    }
    arrived_.notify_all();
}

void SimulatedMouse::EmitDpiStageReport(int index, int count) {
    {
        std::lock_guard lock(mutex_);
        // Stage index in the high four bits, stage count in the low four: index 2 of 6 gives 0x26.
        const auto packed = static_cast<std::uint8_t>(((index & 0x0F) << 4) | (count & 0x0F));
        // The mouse switched stages itself, so its stored stage changes too.
        memory_.blocks[kCmdWriteDpiStages][0] = packed;
        changed_ = true;
        std::vector<std::uint8_t> report(kInputReportLength, 0);
        report[1] = kNotifyDpiStage;
        report[2] = packed;
        Queue(std::move(report), Clock::duration::zero());
    }
    arrived_.notify_all();
}

MouseMemory SimulatedMouse::Memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

// Leaves changed_ alone, so loading a state is not reported by TakeChanged.
void SimulatedMouse::SetMemory(const MouseMemory& memory) {
    std::lock_guard lock(mutex_);
    memory_ = memory;
}

void SimulatedMouse::ResetToFactory() {
    std::lock_guard lock(mutex_);
    RestoreFactoryKeepingFirmware();
}

// The factory memory has firmware release 0, so an installed release is saved and put back;
// otherwise ReleaseNumber would fall back to the model's. Stored macros are lost.
void SimulatedMouse::RestoreFactoryKeepingFirmware() {
    const std::uint16_t firmware = memory_.firmwareRelease;
    memory_ = FactoryMemory(model_);
    memory_.firmwareRelease = firmware;
    changed_ = true;
}

std::uint16_t SimulatedMouse::ReleaseNumber() const {
    std::lock_guard lock(mutex_);
    return memory_.firmwareRelease != 0 ? memory_.firmwareRelease : model_.releaseNumber;
}

void SimulatedMouse::SetUpgradeFaults(const SimUpgradeFaults& faults) {
    std::lock_guard lock(mutex_);
    upgrade_.SetFaults(faults);
}

SimUpgradeReport SimulatedMouse::UpgradeReport() const {
    std::lock_guard lock(mutex_);
    return upgrade_.Report();
}

std::vector<std::vector<std::uint8_t>> SimulatedMouse::ReceivedFrames() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void SimulatedMouse::ClearReceivedFrames() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

bool SimulatedMouse::TakeChanged() {
    std::lock_guard lock(mutex_);
    // Reads and clears the flag under one lock, so a change made by another thread meanwhile is
    // kept for the next call.
    return std::exchange(changed_, false);
}

// Reads look only at the front of the queue, so a report without delay still waits behind an
// earlier reply that is not due yet.
void SimulatedMouse::Queue(std::vector<std::uint8_t> bytes, Clock::duration delay) {
    input_.push_back({Clock::now() + delay, std::move(bytes)});
}

std::vector<std::uint8_t> SimulatedMouse::ReplyHeader(std::uint8_t code,
                                                      std::uint8_t status) const {
    std::vector<std::uint8_t> reply(kInputReportLength, 0);
    reply[1] = code;
    // A forced status replaces only this byte: the command is still carried out and the payload
    // still filled in.
    reply[2] = forcedStatus_ != 0 ? forcedStatus_ : status;
    return reply;
}

// The order of the checks matters: the checksum comes first, then the two queries a receiver
// answers without its mouse, then the link, then the rejected command. SetRejectedCommand
// therefore has no effect on those two queries.
std::vector<std::uint8_t> SimulatedMouse::Answer(std::span<const std::uint8_t> frame) {
    const std::uint8_t code = frame[kCommandOffset];
    // A frame too short to hold a checksum skips this test, and byteAt reads its missing bytes as
    // 0.
    if (frame.size() > kChecksumOffset && FrameChecksum(frame) != frame[kChecksumOffset]) {
        return ReplyHeader(code, kSimStatusBadChecksum);
    }
    auto byteAt = [&](std::size_t i) -> std::uint8_t { return i < frame.size() ? frame[i] : 0; };
    const bool receiver = mode_ == ConnectionMode::kReceiver;
    if (code == kCmdDeviceInfo) {
        auto reply = ReplyHeader(code, kStatusAccepted);
        // At most four characters of the identity are sent; a shorter one leaves zeros. In these
        // indexes the 1 skips the report number and the second number counts data bytes.
        for (std::size_t i = 0; i < 4 && i < model_.devId.size(); ++i) {
            reply[1 + 4 + i] = static_cast<std::uint8_t>(model_.devId[i]);
        }
        // With the link down a receiver still reports sensor code and rate capability, but
        // charging, battery and presence read 0. On the cable linked_ is ignored.
        const bool mouseAnswers = !receiver || linked_;
        reply[1 + 10] = static_cast<std::uint8_t>(model_.sensorCode);
        reply[1 + 11] = static_cast<std::uint8_t>(model_.rateCapability);
        reply[1 + 12] = mouseAnswers ? static_cast<std::uint8_t>(charging_) : 0;
        reply[1 + 13] = mouseAnswers ? static_cast<std::uint8_t>(battery_) : 0;
        reply[1 + 14] = mouseAnswers ? 1 : 0;
        return reply;
    }
    if (code == kCmdReadReceiverVersion) {
        if (!receiver) {
            return ReplyHeader(code, kSimStatusUnknownCommand);
        }
        auto reply = ReplyHeader(code, kStatusAccepted);
        const std::uint16_t firmware = memory_.firmwareRelease;
        // High byte first: an installed release 0x0203 is sent as 0x02, 0x03.
        reply[1 + 4] =
            firmware != 0 ? static_cast<std::uint8_t>(firmware >> 8) : model_.receiverVersion[0];
        reply[1 + 5] =
            firmware != 0 ? static_cast<std::uint8_t>(firmware & 0xFF) : model_.receiverVersion[1];
        return reply;
    }
    if (receiver && !linked_) {
        return ReplyHeader(code, kSimStatusNoMouse);
    }
    if (rejectedCommand_ != 0 && code == rejectedCommand_) {
        return ReplyHeader(code, kSimStatusUnknownCommand);
    }
    auto payloadAt = [&](std::size_t i) { return byteAt(kPayloadOffset + i); };
    switch (code) {
        case kCmdWriteReportRate:
        case kCmdWriteDpiStages:
        case kCmdWriteDpiColours:
        case kCmdWriteSensorOptions:
        case kCmdWritePowerOptions:
        case kCmdWriteButtonMap: {
            // Replaces the whole block, so payload bytes missing from a short frame are stored as
            // 0.
            auto& block = memory_.blocks[code];
            for (std::size_t i = 0; i < block.size(); ++i) {
                block[i] = payloadAt(i);
            }
            changed_ = true;
            return ReplyHeader(code, kStatusAccepted);
        }
        case kCmdWriteLighting: {
            // A frame without lighting bytes changes nothing.
            if (byteAt(kLengthOffset) != 0) {
                auto& block = memory_.blocks[code];
                for (std::size_t i = 0; i < block.size(); ++i) {
                    // Bytes beyond the frame's length byte become 0: a length of 7 keeps payload
                    // bytes 0 to 6 and clears 7 to 26.
                    block[i] = i < byteAt(kLengthOffset) ? payloadAt(i) : 0;
                }
                changed_ = true;
            }
            return ReplyHeader(code, kStatusAccepted);
        }
        case kCmdWriteMacro: {
            const std::uint8_t part = byteAt(kPartOffset);
            const std::size_t length =
                std::min<std::size_t>(byteAt(kLengthOffset), kMaxPartPayload);
            // The part byte holds the index, counted from 0, above the number of parts: 0x13 is
            // the second of three. A count of 0 or an index not below the count is turned down.
            const int index = part >> 4;
            const int parts = part & 0x0F;
            if (parts == 0 || index >= parts) {
                return ReplyHeader(code, kSimStatusUnknownCommand);
            }
            // A first part drops whatever an unfinished macro left behind.
            if (index == 0) {
                macroAssembly_.clear();
            }
            for (std::size_t i = 0; i < length; ++i) {
                macroAssembly_.push_back(payloadAt(i));
            }
            // The first byte of the joined parts is the button code and the rest is its macro: 5,
            // 10, 20 stores {10, 20} under button 5, replacing any earlier macro there.
            if (index == parts - 1 && !macroAssembly_.empty()) {
                const int button = macroAssembly_.front();
                memory_.macros[button] =
                    std::vector<std::uint8_t>(macroAssembly_.begin() + 1, macroAssembly_.end());
                macroAssembly_.clear();
                changed_ = true;
            }
            return ReplyHeader(code, kStatusAccepted);
        }
        case kCmdRestoreDefaults:
            RestoreFactoryKeepingFirmware();
            return ReplyHeader(code, kStatusAccepted);
        // Nothing has to be prepared here: the reads below work with or without these commands.
        case kCmdPrepareLightingRead:
        case kCmdStartSettingsRead:
            return ReplyHeader(code, kStatusAccepted);
        case kCmdReadReportRate:
        case kCmdReadDpiStages:
        case kCmdReadDpiColours:
        case kCmdReadLighting:
        case kCmdReadSensorOptions:
        case kCmdReadPowerOptions: {
            auto reply = ReplyHeader(code, kStatusAccepted);
            // Subtracting 0x10 turns a read code into the write code whose block it returns.
            const auto& block = memory_.blocks[code - 0x10];
            std::copy(block.begin(), block.end(), reply.begin() + 1 + kReplyPayloadOffset);
            return reply;
        }
        default:
            return ReplyHeader(code, kSimStatusUnknownCommand);
    }
}

// Returns the number of bytes taken or -1. Writes that fail here because the mouse is gone or set
// to fail are not logged and do not count for VanishAfterWrites.
int SimulatedMouse::HandleWrite(SimInterface which, std::span<const std::uint8_t> report) {
    std::unique_lock lock(mutex_);
    if (vanished_ || failWrites_) {
        return -1;
    }
    if (which == SimInterface::kUpgrade) {
        const auto outcome = upgrade_.HandleWrite(report);
        if (outcome.installed) {
            memory_.firmwareRelease = *outcome.installed;
            changed_ = true;
        }
        // The packet itself still reports its own result; the next read or write is the first to
        // get -1.
        if (outcome.vanish) {
            vanished_ = true;
        }
        lock.unlock();
        arrived_.notify_all();
        return outcome.result;
    }
    // No numbered reports on the configuration interface.
    if (report.size() < 2 || report.size() > kInputReportLength || report[0] != 0x00) {
        return -1;
    }
    // Keeps the latest 256 frames: the 257th pushes out the oldest.
    if (received_.size() >= kMaxLoggedFrames) {
        received_.erase(received_.begin());
    }
    received_.emplace_back(report.begin(), report.end());
    if (vanishCountdown_ > 0 && --vanishCountdown_ == 0) {
        vanished_ = true;
        lock.unlock();
        arrived_.notify_all();
        return static_cast<int>(report.size());
    }
    if (answering_) {
        auto reply = Answer(report);
        // The extra 1 is the report number: a reply length of 20 leaves 21 bytes. From 64 up the
        // reply stays whole.
        if (replyLength_ > 0 && replyLength_ + 1 < reply.size()) {
            reply.resize(replyLength_ + 1);
        }
        Queue(std::move(reply), replyDelay_);
        lock.unlock();
        arrived_.notify_all();
    }
    return static_cast<int>(report.size());
}

void SimulatedMouse::CancelRead() {
    {
        std::lock_guard lock(mutex_);
        // The flag stays set when no cancellable read is waiting, so the next one returns 0 at
        // once.
        readCancelled_ = true;
    }
    arrived_.notify_all();
}

// Returns the bytes copied, 0 on timeout or cancel, or -1 once the mouse is gone, even with
// reports still queued. A timeout of 0 checks once; a negative one waits without limit.
int SimulatedMouse::HandleRead(SimInterface which, std::span<std::uint8_t> buffer, int timeoutMs,
                               bool cancellable) {
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (true) {
        if (vanished_) {
            return -1;
        }
        if (cancellable && readCancelled_) {
            readCancelled_ = false;
            return 0;
        }
        const auto now = Clock::now();
        if (which == SimInterface::kConfiguration && !input_.empty() &&
            input_.front().readyAt <= now) {
            const auto& bytes = input_.front().bytes;
            // A report longer than the buffer is cut and its remainder dropped, as the whole entry
            // leaves the queue.
            const std::size_t n = std::min(buffer.size(), bytes.size());
            std::copy_n(bytes.begin(), n, buffer.begin());
            input_.pop_front();
            return static_cast<int>(n);
        }
        if (which == SimInterface::kUpgrade) {
            if (const int n = upgrade_.TakeAnswer(buffer); n > 0) {
                return n;
            }
        }
        if (timeoutMs >= 0 && now >= deadline) {
            return 0;
        }
        // An unlimited wait sleeps an hour at a time and then goes round the loop again.
        auto wake = timeoutMs >= 0 ? deadline : now + std::chrono::hours(1);
        if (which == SimInterface::kConfiguration && !input_.empty()) {
            // Nobody signals when a reply's delay runs out, so the sleep must end at its due time.
            wake = std::min(wake, input_.front().readyAt);
        }
        if (const auto answerAt = upgrade_.NextAnswerAt();
            which == SimInterface::kUpgrade && answerAt) {
            wake = std::min(wake, *answerAt);
        }
        arrived_.wait_until(lock, wake);
    }
}

}  // namespace pointrix::device
