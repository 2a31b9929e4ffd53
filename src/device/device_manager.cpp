/*
 * Opens the configuration interfaces of supported mice through a HID backend, asks each for its
 * identity, and exchanges command frames and notifications with the selected one. Refresh fills
 * opened_ and resolves models; CurrentLocked then picks the record that SendCommand and
 * PollNotification talk to. Notifications that arrive while a reply is awaited are parked in
 * pending_ for later polls. mutex_ guards this state and is taken again by nested calls, so it
 * must be recursive, while the separate pollMutex_ lets another thread cancel a poll that is
 * holding it. A separate handle carries upgrade packets.
 */
#include "device_manager.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "hidapi_backend.h"
#include "protocol/command_codes.h"
#include "protocol/frames.h"

namespace pointrix::device {

namespace {

constexpr int kTransactionReads = 50;
constexpr int kTransactionReadTimeoutMs = 30;
constexpr std::size_t kReceiverReadLength = 33;
constexpr int kReceiverReadTimeoutMs = 10;
constexpr std::size_t kMaxPendingReports = 32;
// A device can expose several HID interfaces; usage page and usage together tell the configuration
// one from the upgrade one.
constexpr std::uint16_t kConfigurationUsagePage = 0x0001;
constexpr std::uint16_t kConfigurationUsage = 0x0000;
constexpr std::uint16_t kUpgradeUsagePage = 0xFFEF;
constexpr std::uint16_t kUpgradeUsage = 0x0000;

void Pause(int ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

}  // namespace

DeviceManager::DeviceManager() = default;

DeviceManager::DeviceManager(std::shared_ptr<HidBackend> backend) : backend_(std::move(backend)) {}

DeviceManager::~DeviceManager() {
    std::lock_guard lock(mutex_);
    CloseAllLocked();
    upgrade_.reset();
}

DeviceManager& DeviceManager::Instance() {
    static DeviceManager instance;
    return instance;
}

// Handles are closed while their old backend is still held. Afterwards commands fail until devices
// are enumerated again and initialised_ is set, as Refresh does.
void DeviceManager::SetBackend(std::shared_ptr<HidBackend> backend) {
    std::lock_guard lock(mutex_);
    CloseAllLocked();
    upgrade_.reset();
    backend_ = std::move(backend);
}

// The hook runs inside the traced operation with mutex_ held, so a slow hook delays device traffic
// and other threads waiting for the manager.
void DeviceManager::SetTraceHook(TraceHook hook) {
    std::lock_guard lock(mutex_);
    trace_ = std::move(hook);
}

// Records already open keep their model number; the new list counts from the next time an identity
// is resolved.
void DeviceManager::SetSupportedModels(std::vector<SupportedModel> models) {
    std::lock_guard lock(mutex_);
    models_ = std::move(models);
}

std::vector<SupportedModel> DeviceManager::SupportedModels() const {
    std::lock_guard lock(mutex_);
    return models_;
}

void DeviceManager::SetSelectedModel(int modelNumber) {
    std::lock_guard lock(mutex_);
    selectedModel_ = modelNumber;
}

int DeviceManager::SelectedModel() const {
    std::lock_guard lock(mutex_);
    return selectedModel_;
}

bool DeviceManager::Initialised() const {
    std::lock_guard lock(mutex_);
    return initialised_;
}

void DeviceManager::SetInitialised(bool initialised) {
    std::lock_guard lock(mutex_);
    initialised_ = initialised;
}

void DeviceManager::SetRetryPause(int milliseconds) {
    std::lock_guard lock(mutex_);
    retryPauseMs_ = milliseconds;
}

void DeviceManager::Trace(int level, const std::string& message) const {
    if (trace_) {
        trace_(level, message);
    }
}

void DeviceManager::TraceBytes(const char* prefix, std::span<const std::uint8_t> bytes) const {
    if (trace_) {
        trace_(kTraceReport, prefix + HexBytes(bytes));
    }
}

// Returns the first fit in list order, or 0 for none. An entry whose devId has fewer than 4
// characters matches any identity of its vendor and product, so exact entries for the same pair
// must stand before it or they are never reached.
int DeviceManager::ResolveModelLocked(std::uint16_t vendorId, std::uint16_t productId,
                                      const std::string& identity) const {
    for (const auto& model : models_) {
        if (model.vendorId != vendorId || model.productId != productId) {
            continue;
        }
        if (model.devId.size() < 4) {
            return kWildcardModelNumber;
        }
        if (model.devId == identity) {
            return model.modelNumber;
        }
    }
    return 0;
}

int DeviceManager::ResolveModel(std::uint16_t vendorId, std::uint16_t productId,
                                const std::string& identity) const {
    std::lock_guard lock(mutex_);
    return ResolveModelLocked(vendorId, productId, identity);
}

bool DeviceManager::IsSupported(std::uint16_t vendorId, std::uint16_t productId) const {
    std::lock_guard lock(mutex_);
    return std::any_of(models_.begin(), models_.end(), [&](const SupportedModel& m) {
        return m.vendorId == vendorId && m.productId == productId;
    });
}

// The first entry with these ids decides, so entries sharing both ids need the same mode. Unlisted
// ids count as cable.
ConnectionMode DeviceManager::ModeOf(std::uint16_t vendorId, std::uint16_t productId) const {
    std::lock_guard lock(mutex_);
    for (const auto& model : models_) {
        if (model.vendorId == vendorId && model.productId == productId) {
            return model.connectionMode;
        }
    }
    return ConnectionMode::kCable;
}

// Appends to opened_ without closing what is there. Refresh clears the records first; otherwise a
// device still plugged in could be recorded twice.
void DeviceManager::EnumerateDevice() {
    std::lock_guard lock(mutex_);
    Trace(kTraceInfo, "EnumerateDevice!");
    openFailures_.clear();
    if (!backend_) {
        backend_ = std::make_shared<HidapiBackend>();
    }
    for (const auto& entry : backend_->Enumerate()) {
        if (!IsSupported(entry.vendorId, entry.productId)) {
            continue;
        }
        std::string error;
        // Opening comes before the usage check, so other interfaces of a supported device are
        // opened briefly too, and their failures also land in openFailures_.
        auto handle = backend_->Open(entry.path, &error);
        if (!handle) {
            openFailures_.push_back(error);
            Trace(kTraceInfo, "Open hid Device failed: " + error);
            continue;
        }
        if (entry.usagePage != kConfigurationUsagePage || entry.usage != kConfigurationUsage) {
            continue;  // the handle closes here
        }
        Trace(kTraceInfo, "Open hid Device Suc!");
        Trace(kTraceInfo, "UpdateUSBDevice path: " + entry.path);
        HidDeviceInfo info;
        // The index equals the record's position in opened_; Keep stores it to name the source of
        // a parked report.
        info.index = static_cast<int>(opened_.size());
        info.vendorId = entry.vendorId;
        info.productId = entry.productId;
        info.path = entry.path.substr(0, kMaxPathLength);
        info.productString = handle->ProductString();
        info.releaseNumber = entry.releaseNumber;
        info.modelNumber = 0;
        info.connectionMode = ModeOf(entry.vendorId, entry.productId);
        info.linkState = kLinkAnswers;
        auto device = std::make_unique<HidDevice>(std::move(info), std::move(handle));
        // A device that does not answer is still recorded, with model number 0, so a receiver
        // whose mouse is away can be polled and identified once the mouse links.
        if (QueryInfoWithRetry(*device)) {
            auto& stored = device->Info();
            stored.modelNumber =
                ResolveModelLocked(stored.vendorId, stored.productId, stored.identity);
        }
        opened_.push_back(std::move(device));
    }
}

void DeviceManager::CloseAllLocked() {
    // Records go even when the flag was never set, so no handle outlives them.
    initialised_ = false;
    // current_ points into opened_ and pending_ holds record indices, so all three are cleared
    // together. A leftover index would credit an old report to a new record.
    current_ = nullptr;
    pending_.clear();
    opened_.clear();
}

void DeviceManager::CloseAll() {
    std::lock_guard lock(mutex_);
    CloseAllLocked();
}

void DeviceManager::ClearCurrentHandle() {
    std::lock_guard lock(mutex_);
    current_ = nullptr;
}

// initialised_ is set last, and even when nothing was found: it says that enumeration has run, not
// that a mouse is there. The identity queries on the way go through Transaction, which does not
// look at the flag.
void DeviceManager::Refresh() {
    std::lock_guard lock(mutex_);
    current_ = nullptr;
    CloseAllLocked();
    EnumerateDevice();
    initialised_ = true;
}

std::vector<std::string> DeviceManager::OpenFailures() const {
    std::lock_guard lock(mutex_);
    return openFailures_;
}

// A cable record beats a receiver whatever their order in opened_. The choice is cached and
// returned without checking selection or link again, so a fresh pick needs ClearCurrentHandle or a
// close first.
HidDevice* DeviceManager::CurrentLocked() {
    if (current_ != nullptr) {
        return current_;
    }
    for (const auto& device : opened_) {
        const auto& info = device->Info();
        if (info.modelNumber == selectedModel_ && info.connectionMode == ConnectionMode::kCable) {
            current_ = device.get();
            return current_;
        }
    }
    for (const auto& device : opened_) {
        const auto& info = device->Info();
        if (info.modelNumber == selectedModel_ &&
            info.connectionMode == ConnectionMode::kReceiver) {
            // The first matching receiver settles the matter. If its link is down there is no
            // current device, and as nothing is cached the next call looks again.
            if (info.linkState == kLinkAnswers) {
                current_ = device.get();
                return current_;
            }
            return nullptr;
        }
    }
    return nullptr;
}

std::optional<HidDeviceInfo> DeviceManager::CurrentDevice() {
    std::lock_guard lock(mutex_);
    if (auto* device = CurrentLocked()) {
        return device->Info();
    }
    return std::nullopt;
}

// Tells how the selected model is attached, not whether it answers: a receiver with a lost link
// still gives kReceiver. Cable ends the search at once, while a receiver is only remembered
// because a cable record may follow.
ConnectionMode DeviceManager::ConnectionKindLocked() const {
    ConnectionMode kind = ConnectionMode::kNone;
    for (const auto& device : opened_) {
        const auto& info = device->Info();
        if (info.modelNumber != selectedModel_) {
            continue;
        }
        if (info.connectionMode == ConnectionMode::kCable) {
            return ConnectionMode::kCable;
        }
        if (info.connectionMode == ConnectionMode::kReceiver) {
            kind = ConnectionMode::kReceiver;
        }
    }
    return kind;
}

ConnectionMode DeviceManager::ConnectionKind() const {
    std::lock_guard lock(mutex_);
    return ConnectionKindLocked();
}

// False means that nothing is open at all. With records open but none of the selected model, the
// result is true and the list empty. Selection 0 lists every record.
bool DeviceManager::GetOnlineList(std::vector<HidDeviceInfo>& out) const {
    std::lock_guard lock(mutex_);
    out.clear();
    if (opened_.empty()) {
        return false;
    }
    for (const auto& device : opened_) {
        if (selectedModel_ == 0 || device->Info().modelNumber == selectedModel_) {
            out.push_back(device->Info());
        }
    }
    return true;
}

// Filters the caller's own copy, so it needs no lock beyond the one GetOnlineList takes. True with
// an empty list can mean that the links are down.
bool DeviceManager::GetLinkedList(std::vector<HidDeviceInfo>& out) const {
    if (!GetOnlineList(out)) {
        return false;
    }
    std::erase_if(out, [](const HidDeviceInfo& info) { return info.linkState != kLinkAnswers; });
    return true;
}

std::vector<HidDeviceInfo> DeviceManager::Records() const {
    std::lock_guard lock(mutex_);
    std::vector<HidDeviceInfo> out;
    for (const auto& device : opened_) {
        out.push_back(device->Info());
    }
    return out;
}

// A fresh record starts with kLinkAnswers even when its query failed, so the link state alone does
// not show that a mouse replied; the identity does.
bool DeviceManager::IsOnline(int modelNumber) const {
    std::lock_guard lock(mutex_);
    return std::any_of(opened_.begin(), opened_.end(), [&](const auto& device) {
        const auto& info = device->Info();
        return info.modelNumber == modelNumber && !info.identity.empty() && info.linkState > 0;
    });
}

void DeviceManager::SetLinkState(int modelNumber, ConnectionMode mode, int state) {
    std::lock_guard lock(mutex_);
    for (auto& device : opened_) {
        auto& info = device->Info();
        if (info.modelNumber == modelNumber && info.connectionMode == mode) {
            info.linkState = state;
        }
    }
}

// Takes at most one report from each receiver of the selected model, waiting up to 10 ms, and
// applies a link report to every record of the same model and mode. Silence leaves the state as it
// was.
void DeviceManager::RefreshLinkStates() {
    std::lock_guard lock(mutex_);
    for (auto& device : opened_) {
        auto& info = device->Info();
        if (info.modelNumber != selectedModel_ ||
            info.connectionMode != ConnectionMode::kReceiver || device->Handle() == nullptr) {
            continue;
        }
        std::array<std::uint8_t, kReceiverReadLength> report{};
        const int n = ReadReport(*device, report, kReceiverReadTimeoutMs);
        if (n <= 0) {
            continue;
        }
        const std::span<const std::uint8_t> data(report.data(), static_cast<std::size_t>(n));
        // n is at least 1 here, so data[0] may be read before the length is tested.
        if (data[0] != kNotifyLink || n < 2) {
            Keep(*device, data);
            continue;
        }
        const int state = data[1] == 1 ? kLinkAnswers : kLinkLost;
        // The report is also what tells the caller's poll about the change; without it a mouse
        // that links again during the refresh would stay shown as gone.
        Keep(*device, data);
        const int model = info.modelNumber;
        const ConnectionMode mode = info.connectionMode;
        for (auto& other : opened_) {
            if (other->Info().modelNumber == model && other->Info().connectionMode == mode) {
                other->Info().linkState = state;
            }
        }
    }
}

bool DeviceManager::CurrentIdentifiers(std::uint16_t& vendorId, std::uint16_t& productId) {
    std::lock_guard lock(mutex_);
    auto* device = CurrentLocked();
    if (device == nullptr) {
        return false;
    }
    vendorId = device->Info().vendorId;
    productId = device->Info().productId;
    return true;
}

// The selected model plays no part: the first record with this mode answers, whichever mouse it
// belongs to.
std::optional<std::uint32_t> DeviceManager::ReleaseNumberByMode(ConnectionMode mode) const {
    std::lock_guard lock(mutex_);
    for (const auto& device : opened_) {
        if (device->Info().connectionMode == mode) {
            return device->Info().releaseNumber;
        }
    }
    return std::nullopt;
}

bool DeviceManager::WriteReport(HidDevice& device, std::span<const std::uint8_t> report) {
    if (device.Handle() == nullptr) {
        return false;
    }
    TraceBytes("> ", report);
    return device.Handle()->Write(report) > 0;
}

// Publishes the handle in polling_ so that InterruptPoll can cancel the read. pollMutex_ is
// released during the read, or InterruptPoll would block until it ended by itself. The caller
// keeps mutex_, so the handle cannot be closed while polling_ points at it.
int DeviceManager::ReadNotification(HidDevice& device, std::span<std::uint8_t> buffer,
                                    int timeoutMs) {
    if (device.Handle() == nullptr) {
        return -1;
    }
    {
        std::lock_guard lock(pollMutex_);
        // An interrupt that came before the read still counts: the poll ends at once as if nothing
        // had arrived.
        if (pollInterrupted_) {
            return 0;
        }
        polling_ = device.Handle();
    }
    const int n = ReadReport(device, buffer, timeoutMs, true);
    std::lock_guard lock(pollMutex_);
    polling_ = nullptr;
    return n;
}

// Takes only pollMutex_, because a waiting poll holds mutex_ and would shut this call out. The
// flag stays set, so further reads for a poll return at once until ClearPollInterrupt, which gives
// a thread waiting for mutex_ its chance.
void DeviceManager::InterruptPoll() {
    std::lock_guard lock(pollMutex_);
    pollInterrupted_ = true;
    if (polling_ != nullptr) {
        polling_->CancelRead();
    }
}

void DeviceManager::ClearPollInterrupt() {
    std::lock_guard lock(pollMutex_);
    pollInterrupted_ = false;
}

int DeviceManager::ReadReport(HidDevice& device, std::span<std::uint8_t> buffer, int timeoutMs,
                              bool cancellable) {
    if (device.Handle() == nullptr) {
        return -1;
    }
    int n = cancellable ? device.Handle()->ReadUnlessCancelled(buffer, timeoutMs)
                        : device.Handle()->Read(buffer, timeoutMs);
    if (n <= 0) {
        return n;
    }
    // Cutting the length to the buffer keeps the shift below and the spans made from n inside it.
    n = std::min<int>(n, static_cast<int>(buffer.size()));
    // For example, 00 12 34 with n = 3 becomes 12 34 with n = 2, and the third byte is zeroed. A
    // lone 00 shrinks to n = 0, which callers take as no report.
    if (buffer[0] == 0x00) {
        // Report number 0: the data starts after it.
        std::copy(buffer.begin() + 1, buffer.begin() + n, buffer.begin());
        --n;
        buffer[static_cast<std::size_t>(n)] = 0;
    }
    if (n > 0) {
        TraceBytes("< ", buffer.first(static_cast<std::size_t>(n)));
    }
    return n;
}

void DeviceManager::Keep(const HidDevice& device, std::span<const std::uint8_t> report) {
    // Unsolicited reports met while waiting for a reply go to the next poll.
    if (report.empty() || (report[0] != kNotifyLink && report[0] != kNotifyDpiStage)) {
        return;
    }
    // A full queue gives up its oldest entry: the 33rd report pushes out the first, so the latest
    // news survives.
    if (pending_.size() >= kMaxPendingReports) {
        pending_.pop_front();
    }
    pending_.push_back({device.Info().index, {report.begin(), report.end()}});
}

// Sends buffer and reuses it for the answer. On success it holds the confirmation, padded with
// zeros, and replyLength gives its size. On failure it holds the last other report read, if there
// was one, while replyLength stays 0; otherwise it still holds the sent frame with its checksum.
bool DeviceManager::Transaction(HidDevice& device, std::span<std::uint8_t> buffer,
                                std::size_t* replyLength) {
    if (replyLength != nullptr) {
        *replyLength = 0;
    }
    // The upper limit is also the size of reply and last below, which take up to buffer.size()
    // bytes.
    if (buffer.size() < 2 || buffer.size() > kLongFrameLength) {
        return false;
    }
    ApplyChecksum(buffer);
    if (!WriteReport(device, buffer)) {
        return false;
    }
    const std::uint8_t code = buffer[kCommandOffset];
    std::array<std::uint8_t, kLongFrameLength> reply{};
    std::array<std::uint8_t, kLongFrameLength> last{};
    std::size_t lastLength = 0;
    // Unrelated reports use up attempts too, so a busy device can end the wait well before the
    // full time has passed.
    for (int attempt = 0; attempt < kTransactionReads; ++attempt) {
        std::copy(buffer.begin(), buffer.end(), reply.begin());
        const int n =
            ReadReport(device, std::span(reply.data(), buffer.size()), kTransactionReadTimeoutMs);
        if (n < 0) {
            break;  // the device is gone: no reply will come
        }
        if (n == 0) {
            continue;
        }
        const auto data = std::span<const std::uint8_t>(reply.data(), static_cast<std::size_t>(n));
        // Only a confirmation of this command counts; an unsolicited report
        // read meanwhile is kept for the next poll.
        if (n >= 2 && data[0] == code && data[1] == kStatusAccepted) {
            std::fill(buffer.begin(), buffer.end(), 0);
            std::copy(data.begin(), data.end(), buffer.begin());
            if (replyLength != nullptr) {
                *replyLength = data.size();
            }
            return true;
        }
        Keep(device, data);
        std::copy(data.begin(), data.end(), last.begin());
        lastLength = data.size();
    }
    if (lastLength > 0) {
        std::fill(buffer.begin(), buffer.end(), 0);
        std::copy_n(last.begin(), lastLength, buffer.begin());
    }
    return false;
}

// False covers a manager not initialised, no current device and a failed transaction alike. In the
// first two cases buffer is left untouched.
bool DeviceManager::SendCommand(std::span<std::uint8_t> buffer, std::size_t* replyLength) {
    std::lock_guard lock(mutex_);
    if (replyLength != nullptr) {
        *replyLength = 0;
    }
    if (!initialised_) {
        return false;
    }
    auto* device = CurrentLocked();
    if (device == nullptr) {
        return false;
    }
    return Transaction(*device, buffer, replyLength);
}

// The reply overwrites the request in frame, so only its first length bytes are decoded. The
// record changes only after decoding succeeds; a failed query leaves the earlier identity and
// information in place.
bool DeviceManager::QueryInfoLocked(HidDevice& device) {
    Frame frame = BuildReadFrame(kCmdDeviceInfo);
    std::size_t length = 0;
    if (!Transaction(device, frame.Span(), &length)) {
        return false;
    }
    const auto decoded = DecodeDeviceInfo(std::span(frame.bytes.data(), length));
    if (!decoded) {
        return false;  // too short to say who it is
    }
    auto& info = device.Info();
    info.information.fill(0);
    std::copy_n(frame.bytes.begin(), length, info.information.begin());
    info.identity = decoded->identity;
    return true;
}

// mutex_ stays held through both tries and the pause, so a silent device can block other callers
// for about 3 s plus the pause.
bool DeviceManager::QueryInfoWithRetry(HidDevice& device) {
    if (QueryInfoLocked(device)) {
        return true;
    }
    Pause(retryPauseMs_);
    return QueryInfoLocked(device);
}

// Copies what the last successful query stored, without any traffic; RequeryDeviceInfo is the call
// that asks the device.
bool DeviceManager::QueryDeviceInfo(std::span<std::uint8_t, kInformationLength> out) {
    std::lock_guard lock(mutex_);
    auto* device = CurrentLocked();
    if (device == nullptr) {
        return false;
    }
    std::copy(device->Info().information.begin(), device->Info().information.end(), out.begin());
    return true;
}

// Renews the identity and information but not modelNumber, which stays as last resolved.
bool DeviceManager::RequeryDeviceInfo() {
    std::lock_guard lock(mutex_);
    auto* device = CurrentLocked();
    if (!initialised_ || device == nullptr) {
        return false;
    }
    return QueryInfoLocked(*device);
}

// Tries parked reports first, then the current device, and only without one the receivers. mutex_
// is held for the whole wait, so other locked calls block until a report, the timeout or
// InterruptPoll ends it. With nothing to listen to it returns at once instead of sleeping for
// waitMs.
bool DeviceManager::PollNotification(std::span<std::uint8_t, kNotificationLength> buffer,
                                     int* modelNumber, std::size_t* length, int waitMs) {
    std::lock_guard lock(mutex_);
    if (length != nullptr) {
        *length = 0;
    }
    if (modelNumber != nullptr) {
        *modelNumber = selectedModel_;
    }
    if (!initialised_) {
        return false;
    }
    std::fill(buffer.begin(), buffer.end(), 0);
    HidDevice* source = nullptr;
    int n = 0;
    if (!pending_.empty()) {
        // This has to be a copy, since pop_front destroys the queued report.
        const auto report = pending_.front();
        pending_.pop_front();
        for (const auto& device : opened_) {
            if (device->Info().index == report.recordIndex) {
                source = device.get();
            }
        }
        n = static_cast<int>(std::min(report.bytes.size(), buffer.size()));
        std::copy_n(report.bytes.begin(), n, buffer.begin());
    } else if (auto* device = CurrentLocked()) {
        // A report from the current device is passed on as it is: the record updates further down
        // are skipped and modelNumber stays the selected one.
        n = ReadNotification(*device, buffer, waitMs);
        if (length != nullptr && n > 0) {
            *length = static_cast<std::size_t>(n);
        }
        return n > 0;
    } else {
        auto listens = [](const auto& d) {
            return d->Info().connectionMode == ConnectionMode::kReceiver && d->Handle() != nullptr;
        };
        // One receiver can be waited on as long as asked; several share the wait.
        const int receiverWaitMs = std::count_if(opened_.begin(), opened_.end(), listens) == 1
                                       ? waitMs
                                       : kReceiverReadTimeoutMs;
        // With waitMs at 500, a lone receiver may use all 500 ms, while three get 10 ms each, 30
        // ms in all. The first report ends the round.
        for (const auto& receiver : opened_) {
            if (!listens(receiver)) {
                continue;
            }
            std::fill(buffer.begin(), buffer.end(), 0);
            n = ReadNotification(*receiver, buffer.first(kReceiverReadLength), receiverWaitMs);
            if (n > 0) {
                source = receiver.get();
                break;
            }
        }
    }
    if (n <= 0) {
        return false;
    }
    if (length != nullptr) {
        *length = static_cast<std::size_t>(n);
    }
    if (source == nullptr) {
        return true;
    }
    auto& info = source->Info();
    if (modelNumber != nullptr) {
        *modelNumber = info.modelNumber;
    }
    // Only a link report from a receiver that is not the current device goes on to change records;
    // the rest are just delivered.
    if (source == current_ || info.connectionMode != ConnectionMode::kReceiver ||
        buffer[0] != kNotifyLink || n < 2) {
        return true;
    }
    if (buffer[1] == 1) {
        info.linkState = kLinkAnswers;
        // The report sits in the caller's buffer; the query uses its own.
        if (QueryInfoWithRetry(*source)) {
            // A different mouse may have linked, so the model is resolved afresh and the caller
            // told the new number. If the query failed, the former number stays.
            info.modelNumber = ResolveModelLocked(info.vendorId, info.productId, info.identity);
            if (modelNumber != nullptr) {
                *modelNumber = info.modelNumber;
            }
        }
    } else {
        info.linkState = kLinkNoMouse;
    }
    // Runs after the query because it matches on the number just resolved, giving records with the
    // same model and mode the same link state.
    for (auto& other : opened_) {
        if (other->Info().modelNumber == info.modelNumber &&
            other->Info().connectionMode == info.connectionMode) {
            other->Info().linkState = info.linkState;
        }
    }
    return true;
}

// Drops an upgrade handle already open, even if no new one is found. Only the first matching
// interface is tried: when opening it fails, the search ends.
bool DeviceManager::OpenUpgradeInterface(std::uint16_t vendorId, std::uint16_t productId) {
    std::lock_guard lock(mutex_);
    upgrade_.reset();
    if (!backend_) {
        return false;
    }
    for (const auto& entry : backend_->Enumerate()) {
        if (entry.vendorId != vendorId || entry.productId != productId ||
            entry.usagePage != kUpgradeUsagePage || entry.usage != kUpgradeUsage) {
            continue;
        }
        std::string error;
        upgrade_ = backend_->Open(entry.path, &error);
        if (upgrade_) {
            return true;
        }
        Trace(kTraceInfo, "Open upgrade interface failed: " + error);
        return false;
    }
    return false;
}

// A first write that succeeds is enough, and no reply is read. Otherwise the packet is sent again
// after 3 ms and that write's own result is ignored: success then means that some reply arrived
// within the 1000 ms read.
bool DeviceManager::SendUpgradePacket(std::span<const std::uint8_t, 64> packet) {
    std::lock_guard lock(mutex_);
    if (!upgrade_) {
        return false;
    }
    TraceBytes("> ", packet);
    if (upgrade_->Write(packet) > 0) {
        return true;
    }
    Pause(3);
    TraceBytes("> ", packet);
    upgrade_->Write(packet);
    Pause(5);
    std::array<std::uint8_t, 64> reply{};
    const int n = upgrade_->Read(reply, 1000);
    if (n > 0) {
        TraceBytes("< ", std::span(reply.data(), static_cast<std::size_t>(n)));
    }
    return n > 0;
}

bool DeviceManager::HasUpgradeInterface() const {
    std::lock_guard lock(mutex_);
    return upgrade_ != nullptr;
}

void DeviceManager::CloseUpgradeInterface() {
    std::lock_guard lock(mutex_);
    upgrade_.reset();
}

}  // namespace pointrix::device
