#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "device/device_manager.h"
#include "device/firmware/image_streaming.h"
#include "update/http_client.h"

namespace pointrix::device {

// Numbered texts of the upgrade window.
inline constexpr int kTextUpgradePreparing = 590;
inline constexpr int kTextUpgradeLoading = 591;
inline constexpr int kTextUpgradeProgress = 592;  // "%s: %d%%" with the percentage
inline constexpr int kTextUpgradeFinished = 593;
inline constexpr int kTextUpgradeFailed = 594;

enum class FirmwareFailure {
    kNone,
    kUnsafeVersion,    // the version text may not become a file name
    kTempFolder,       // the temporary folder cannot be made
    kArchiveInTemp,    // a local archive inside the folder that is cleared first
    kDownloadStopped,  // the running flag was cleared
    kDownloadFailed,   // no archive arrived
    kArchiveMissing,   // the local archive is not there
    kImageMissing,     // no image in the unpacked archive (also when it would not unpack)
    kImageUnreadable,
    kImageEmpty,
    kImageTooLarge,
    kNoCurrentDevice,
    kNoUpgradeInterface,
    kEnterNotSent,
    kPacketNotSent,  // the transfer ended early
    kLeaveNotSent,
};

// A short English description for logs and the command line.
const char* FirmwareFailureText(FirmwareFailure failure);

struct FirmwareUpgradeResult {
    FirmwareFailure failure = FirmwareFailure::kNone;
    bool Succeeded() const { return failure == FirmwareFailure::kNone; }

    int httpResult = update::kHttpNoHandle;  // of the download, when there was one
    bool archiveFound = false;
    bool extracted = false;
    std::size_t imageLength = 0;
    std::size_t packetCount = 0;  // image packets the image needs
    std::size_t packetsSent = 0;
    bool enterSent = false;
    bool leaveSent = false;
    int lastPercent = 0;  // the last percentage reported
};

// Percentage and numbered text for the upgrade window.
using FirmwareProgressHook = std::function<void(int percent, int textNumber)>;
// Time the mouse is given; tests and benchmarks replace the sleeping.
using PauseHook = std::function<void(int milliseconds)>;

// One firmware upgrade of the registry's current device: fetch and unpack the archive, then
// stream the image over the model's upgrade interface. Runs on the calling thread (the device
// worker); only the running flag of Transfer() may be touched from elsewhere.
//
// A run that does not get the whole image to the mouse ends with text 594 at the percentage
// reached, never with 100 % and text 593; the leave-upgrade packet is still sent whenever the
// enter-upgrade packet was, so the mouse is never left in upgrade mode.
class FirmwareUpgrade {
  public:
    FirmwareUpgrade(DeviceManager& devices, std::filesystem::path tempFolder);

    void SetProgressHook(FirmwareProgressHook hook) { progress_ = std::move(hook); }
    // The download's own percentages (0 to 100), for the main window.
    void SetDownloadProgressHook(std::function<void(int)> hook) {
        downloadProgress_ = std::move(hook);
    }
    void SetHttpOptions(const update::HttpOptions& options) { httpOptions_ = options; }
    void SetPauseHook(PauseHook pause) { pause_ = std::move(pause); }
    update::HttpTransfer& Transfer() { return transfer_; }

    // Downloads "firmware-<version>.zip" from the firmware server and upgrades with it.
    FirmwareUpgradeResult DownloadAndUpgrade(const std::string& firmwareUrl,
                                             const std::string& version);
    // Upgrades with an archive already on disk; it is unpacked, never moved or deleted.
    FirmwareUpgradeResult UpgradeFromArchive(const std::filesystem::path& archive,
                                             const std::string& version);
    // Enter, the image packets, leave: the part that talks to the mouse. The upgrade
    // interface must be open.
    FirmwareUpgradeResult SendImage(std::span<const std::uint8_t> image);

  private:
    bool ResetTempFolder(FirmwareUpgradeResult& result);
    FirmwareUpgradeResult UpgradeFromTempFolder(FirmwareUpgradeResult result,
                                                const std::filesystem::path& archive,
                                                bool deleteArchive, const std::string& version);
    void Report(FirmwareUpgradeResult& result, int percent, int textNumber);
    FirmwareUpgradeResult Fail(FirmwareUpgradeResult result, FirmwareFailure failure);
    void Pause(int milliseconds) const;

    DeviceManager& devices_;
    std::filesystem::path tempFolder_;
    FirmwareProgressHook progress_;
    std::function<void(int)> downloadProgress_;
    update::HttpOptions httpOptions_;
    update::HttpTransfer transfer_;
    PauseHook pause_;
};

}  // namespace pointrix::device
