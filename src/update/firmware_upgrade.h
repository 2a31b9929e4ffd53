#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "device/device_manager.h"
#include "device/firmware/image_streaming.h"
#include "update/http_client.h"
#include "update/zip_extract.h"

namespace pointrix::device {

// Numbered texts of the upgrade window.
inline constexpr int kTextUpgradePreparing = 590;
inline constexpr int kTextUpgradeLoading = 591;
inline constexpr int kTextUpgradeProgress = 592;  // "%s: %d%%" with the percentage
inline constexpr int kTextUpgradeFinished = 593;
inline constexpr int kTextUpgradeFailed = 594;
inline constexpr int kTextUpgradeDiskFull = 595;  // the archive could not be unpacked: disk full

enum class FirmwareFailure {
    kNone,
    kUnsafeVersion,      // the version text may not become a file name
    kTempFolder,         // the temporary folder cannot be made
    kArchiveInTemp,      // a local archive inside the folder that is cleared first
    kDownloadStopped,    // the running flag was cleared
    kDownloadFailed,     // no archive arrived
    kArchiveMissing,     // the local archive is not there
    kVersionNotRelease,  // the version names no release number the mouse could report
    kArchiveRefused,     // the archive would not unpack; zipFailure says why
    kImageMissing,       // no image of that version in the archive
    kImageUnreadable,
    kImageEmpty,
    kImageTooLarge,
    kNoPublisherKey,    // the key images are checked with cannot be read
    kSignatureMissing,  // no "<image>.sig" beside the image
    kSignatureInvalid,  // the signature is not the publisher key's over this image
    kNotAnImage,        // no image header
    kReleaseMismatch,   // the header's release is not the archive's version
    kNoCurrentDevice,
    kNoUpgradeInterface,
    kEnterNotSent,
    kPacketNotSent,  // the transfer ended early
    kLeaveNotSent,
    kMouseNotBack,         // after the transfer no mouse reported its release in time
    kReleaseNotInstalled,  // the mouse came back with another release than the one sent
};

// A short English description for logs and the command line.
const char* FirmwareFailureText(FirmwareFailure failure);

// Which images may go to the mouse. The publisher key is the only key trusted; an unsigned
// image needs the explicit choice, which only a local archive offers.
struct FirmwareTrust {
    std::filesystem::path publisherKey;  // PEM Ed25519 public key
    bool allowUnsigned = false;
};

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
    update::ZipFailure zipFailure = update::ZipFailure::kNone;
    std::optional<std::uint16_t> imageRelease;  // from the image header
    std::optional<std::uint16_t> releaseAfter;  // what the mouse reported afterwards
    bool signatureChecked = false;              // false only for an allowed unsigned image
};

// FirmwareFailureText with the details of the result (the archive's fault, the releases).
std::string FirmwareResultText(const FirmwareUpgradeResult& result, const std::string& version);

// Percentage and numbered text for the upgrade window.
using FirmwareProgressHook = std::function<void(int percent, int textNumber)>;
// Time the mouse is given; tests and benchmarks replace the sleeping.
using PauseHook = std::function<void(int milliseconds)>;

// One firmware upgrade of the registry's current device: fetch and unpack the archive, then
// stream the image over the model's upgrade interface. Runs on the calling thread (the device
// worker); only the running flag of Transfer() may be touched from elsewhere.
//
// Only the image and its signature are unpacked; before the mouse enters upgrade mode the
// signature must verify with the trusted key and the image header must carry the release the
// version names. After the transfer the mouse must come back reporting that release. The
// temporary folder is cleared again whatever the outcome.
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
    void SetTrust(FirmwareTrust trust) { trust_ = std::move(trust); }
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
    void ClearTempFolder() const;
    FirmwareFailure CheckImage(std::span<const std::uint8_t> image, const std::string& version,
                               FirmwareUpgradeResult& result) const;
    FirmwareFailure ReadBack(std::uint16_t expected, FirmwareUpgradeResult& result);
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
    FirmwareTrust trust_;
};

}  // namespace pointrix::device
