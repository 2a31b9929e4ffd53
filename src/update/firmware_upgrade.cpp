#include "update/firmware_upgrade.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

#include "device/device_operations.h"
#include "device/firmware/image_streaming.h"
#include "device/protocol/upgrade_packets.h"
#include "platform/file_read.h"
#include "update/firmware_files.h"
#include "update/signature_check.h"
#include "update/version_compare.h"

namespace pointrix::device {

namespace fs = std::filesystem;

namespace {

constexpr int kPreparingPercent = 5;
constexpr int kDownloadedPercent = 7;
constexpr int kImageLoadedPercent = 10;
constexpr int kFinishedPercent = 100;
// A restarting mouse is looked for this often and this long before the upgrade counts as lost.
constexpr int kReadBackPauseMs = 500;
constexpr int kReadBackAttempts = 20;
constexpr std::size_t kSignatureLength = 64;

bool IsInside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) {
        return false;
    }
    const fs::path d = fs::weakly_canonical(folder, ec);
    if (ec) {
        return false;
    }
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) {
            continue;  // a trailing separator
        }
        if (fi == f.end() || *fi != *di) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* FirmwareFailureText(FirmwareFailure failure) {
    switch (failure) {
        case FirmwareFailure::kNone:
            return "upgrade finished";
        case FirmwareFailure::kUnsafeVersion:
            return "the firmware version is not a plain version text";
        case FirmwareFailure::kTempFolder:
            return "the temporary folder cannot be made";
        case FirmwareFailure::kArchiveInTemp:
            return "the archive lies in the temporary folder, which the upgrade clears";
        case FirmwareFailure::kDownloadStopped:
            return "the download was stopped";
        case FirmwareFailure::kDownloadFailed:
            return "the firmware archive cannot be downloaded";
        case FirmwareFailure::kArchiveMissing:
            return "the firmware archive does not exist";
        case FirmwareFailure::kVersionNotRelease:
            return "the version is not a release number (1 to 4 hexadecimal digits)";
        case FirmwareFailure::kArchiveRefused:
            return "the firmware archive cannot be unpacked";
        case FirmwareFailure::kImageMissing:
            return "the archive holds no firmware image of that version";
        case FirmwareFailure::kImageUnreadable:
            return "the firmware image cannot be read";
        case FirmwareFailure::kImageEmpty:
            return "the firmware image is empty";
        case FirmwareFailure::kImageTooLarge:
            return "the firmware image is too large";
        case FirmwareFailure::kNoPublisherKey:
            return "the publisher key cannot be read";
        case FirmwareFailure::kSignatureMissing:
            return "the archive holds no signature of the image";
        case FirmwareFailure::kSignatureInvalid:
            return "the image's signature does not verify with the publisher key";
        case FirmwareFailure::kNotAnImage:
            return "the file is not a firmware image";
        case FirmwareFailure::kReleaseMismatch:
            return "the image's release is not the archive's version";
        case FirmwareFailure::kNoCurrentDevice:
            return "no mouse is connected";
        case FirmwareFailure::kNoUpgradeInterface:
            return "the mouse offers no upgrade interface";
        case FirmwareFailure::kEnterNotSent:
            return "the mouse did not take the enter-upgrade packet";
        case FirmwareFailure::kPacketNotSent:
            return "the mouse did not take an image packet; the transfer ended early";
        case FirmwareFailure::kLeaveNotSent:
            return "the mouse did not take the leave-upgrade packet";
        case FirmwareFailure::kMouseNotBack:
            return "the mouse did not come back after the upgrade";
        case FirmwareFailure::kReleaseNotInstalled:
            return "the mouse did not take the new firmware";
    }
    return "unknown failure";
}

std::string FirmwareResultText(const FirmwareUpgradeResult& result, const std::string& version) {
    std::string text = FirmwareFailureText(result.failure);
    auto release = [](std::uint16_t number) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%X", number);
        return std::string(buffer);
    };
    switch (result.failure) {
        case FirmwareFailure::kArchiveRefused:
            text += std::string(": ") + update::ZipFailureText(result.zipFailure);
            break;
        case FirmwareFailure::kDownloadFailed:
            if (result.httpResult == update::kHttpUnreachable) {
                text += ": cannot reach the server";
            }
            break;
        case FirmwareFailure::kReleaseMismatch:
            if (result.imageRelease) {
                text += " (it holds " + release(*result.imageRelease) + ", not " + version + ")";
            }
            break;
        case FirmwareFailure::kReleaseNotInstalled:
            if (result.releaseAfter) {
                text += " (it reports " + release(*result.releaseAfter) + ", not " + version + ")";
            }
            break;
        default:
            break;
    }
    return text;
}

FirmwareUpgrade::FirmwareUpgrade(DeviceManager& devices, fs::path tempFolder)
    : devices_(devices), tempFolder_(std::move(tempFolder)) {}

void FirmwareUpgrade::Pause(int milliseconds) const {
    if (pause_) {
        pause_(milliseconds);
    } else if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

void FirmwareUpgrade::Report(FirmwareUpgradeResult& result, int percent, int textNumber) {
    result.lastPercent = percent;
    if (progress_) {
        progress_(percent, textNumber);
    }
}

FirmwareUpgradeResult FirmwareUpgrade::Fail(FirmwareUpgradeResult result, FirmwareFailure failure) {
    result.failure = failure;
    if (progress_) {
        // The one failure the user can mend at once gets its own text.
        const bool diskFull = failure == FirmwareFailure::kArchiveRefused &&
                              result.zipFailure == update::ZipFailure::kDiskFull;
        progress_(result.lastPercent, diskFull ? kTextUpgradeDiskFull : kTextUpgradeFailed);
    }
    return result;
}

bool FirmwareUpgrade::ResetTempFolder(FirmwareUpgradeResult& result) {
    Report(result, kPreparingPercent, kTextUpgradePreparing);
    std::error_code ec;
    fs::remove_all(tempFolder_, ec);
    fs::create_directories(tempFolder_, ec);
    return fs::is_directory(tempFolder_, ec);
}

void FirmwareUpgrade::ClearTempFolder() const {
    std::error_code ec;
    for (auto it = fs::directory_iterator(tempFolder_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

FirmwareUpgradeResult FirmwareUpgrade::DownloadAndUpgrade(const std::string& firmwareUrl,
                                                          const std::string& version) {
    FirmwareUpgradeResult result;
    if (!update::IsSafeVersionText(version)) {
        return Fail(result, FirmwareFailure::kUnsafeVersion);
    }
    if (!ReleaseOfVersion(version)) {
        return Fail(result, FirmwareFailure::kVersionNotRelease);
    }
    if (firmwareUrl.empty()) {
        return Fail(result, FirmwareFailure::kDownloadFailed);
    }
    if (!ResetTempFolder(result)) {
        return Fail(result, FirmwareFailure::kTempFolder);
    }
    const fs::path archive = tempFolder_ / FirmwareArchiveName(version);
    std::error_code ec;
    fs::remove(archive, ec);
    result.httpResult =
        update::HttpDownloadFile(transfer_, FirmwareArchiveUrl(firmwareUrl, version), archive,
                                 downloadProgress_, httpOptions_);
    if (result.httpResult == update::kHttpStopped) {
        ClearTempFolder();
        return Fail(result, FirmwareFailure::kDownloadStopped);
    }
    if (!fs::is_regular_file(archive, ec)) {
        ClearTempFolder();
        return Fail(result, FirmwareFailure::kDownloadFailed);
    }
    result = UpgradeFromTempFolder(result, archive, true, version);
    ClearTempFolder();
    return result;
}

FirmwareUpgradeResult FirmwareUpgrade::UpgradeFromArchive(const fs::path& archive,
                                                          const std::string& version) {
    FirmwareUpgradeResult result;
    if (!update::IsSafeVersionText(version)) {
        return Fail(result, FirmwareFailure::kUnsafeVersion);
    }
    if (!ReleaseOfVersion(version)) {
        return Fail(result, FirmwareFailure::kVersionNotRelease);
    }
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) {
        return Fail(result, FirmwareFailure::kArchiveMissing);
    }
    if (IsInside(archive, tempFolder_)) {
        return Fail(result, FirmwareFailure::kArchiveInTemp);
    }
    if (!ResetTempFolder(result)) {
        return Fail(result, FirmwareFailure::kTempFolder);
    }
    result = UpgradeFromTempFolder(result, archive, false, version);
    ClearTempFolder();
    return result;
}

FirmwareUpgradeResult FirmwareUpgrade::UpgradeFromTempFolder(FirmwareUpgradeResult result,
                                                             const fs::path& archive,
                                                             bool deleteArchive,
                                                             const std::string& version) {
    std::error_code ec;
    result.archiveFound = true;
    Report(result, kDownloadedPercent, kTextUpgradeLoading);
    const fs::path imageName = FirmwareImageName(version);
    const fs::path signatureName = update::SignaturePathFor(imageName);
    update::ZipUnpackRules rules;
    rules.only = {imageName, signatureName};
    rules.maxUnpackedBytes = kMaxFirmwareImageLength + kSignatureLength;
    const update::ZipUnpack unpacked = update::UnpackZip(archive, tempFolder_, rules);
    result.extracted = unpacked.Succeeded();
    if (!unpacked.Succeeded()) {
        result.zipFailure = unpacked.failure;
        return Fail(result, unpacked.failure == update::ZipFailure::kTooLarge
                                ? FirmwareFailure::kImageTooLarge
                                : FirmwareFailure::kArchiveRefused);
    }
    if (deleteArchive) {
        fs::remove(archive, ec);
    }

    const fs::path imageFile = tempFolder_ / imageName;
    const FileReadResult read =
        ReadFileCapped(imageFile, kMaxFirmwareImageLength, LinkRule::kRefuse);
    switch (read.status) {
        case FileReadStatus::Ok:
            break;
        case FileReadStatus::Missing:
            return Fail(result, FirmwareFailure::kImageMissing);
        case FileReadStatus::TooLarge:
            return Fail(result, FirmwareFailure::kImageTooLarge);
        case FileReadStatus::Unreadable:
        case FileReadStatus::NotRegular:
        case FileReadStatus::Link:
        case FileReadStatus::LinkLoop:
            return Fail(result, FirmwareFailure::kImageUnreadable);
    }
    const std::vector<std::uint8_t> image(read.bytes.begin(), read.bytes.end());
    fs::remove(imageFile, ec);
    result.imageLength = image.size();
    if (image.empty()) {
        return Fail(result, FirmwareFailure::kImageEmpty);
    }
    if (const FirmwareFailure refused = CheckImage(image, version, result);
        refused != FirmwareFailure::kNone) {
        return Fail(result, refused);
    }
    Report(result, kImageLoadedPercent, kTextUpgradeLoading);

    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    if (!devices_.CurrentIdentifiers(vendorId, productId)) {
        return Fail(result, FirmwareFailure::kNoCurrentDevice);
    }
    if (!devices_.OpenUpgradeInterface(vendorId, productId)) {
        return Fail(result, FirmwareFailure::kNoUpgradeInterface);
    }
    FirmwareUpgradeResult sent = SendImage(image);
    sent.httpResult = result.httpResult;
    sent.archiveFound = result.archiveFound;
    sent.extracted = result.extracted;
    sent.imageLength = result.imageLength;
    sent.imageRelease = result.imageRelease;
    sent.signatureChecked = result.signatureChecked;
    devices_.CloseUpgradeInterface();
    if (!sent.Succeeded()) {
        if (progress_) {
            progress_(sent.lastPercent, kTextUpgradeFailed);
        }
        return sent;
    }
    if (const FirmwareFailure lost = ReadBack(*result.imageRelease, sent);
        lost != FirmwareFailure::kNone) {
        return Fail(sent, lost);
    }
    Report(sent, kFinishedPercent, kTextUpgradeFinished);
    return sent;
}

FirmwareFailure FirmwareUpgrade::CheckImage(std::span<const std::uint8_t> image,
                                            const std::string& version,
                                            FirmwareUpgradeResult& result) const {
    if (!trust_.allowUnsigned) {
        const auto key = update::LoadPublisherKey(trust_.publisherKey);
        if (!key) {
            return FirmwareFailure::kNoPublisherKey;
        }
        const fs::path signatureFile =
            tempFolder_ / update::SignaturePathFor(FirmwareImageName(version));
        const FileReadResult signature =
            ReadFileCapped(signatureFile, kSignatureLength, LinkRule::kRefuse);
        if (signature.status == FileReadStatus::Missing) {
            return FirmwareFailure::kSignatureMissing;
        }
        const std::string data(image.begin(), image.end());
        if (!signature.ok() || !update::VerifySignature(data, signature.bytes, *key)) {
            return FirmwareFailure::kSignatureInvalid;
        }
        result.signatureChecked = true;
    }
    result.imageRelease = ImageHeaderRelease(image);
    if (!result.imageRelease) {
        return FirmwareFailure::kNotAnImage;
    }
    if (result.imageRelease != ReleaseOfVersion(version)) {
        return FirmwareFailure::kReleaseMismatch;
    }
    return FirmwareFailure::kNone;
}

FirmwareFailure FirmwareUpgrade::ReadBack(std::uint16_t expected, FirmwareUpgradeResult& result) {
    // A mouse that has not restarted yet still reports the old release: keep looking until the
    // new one shows or the time is up.
    for (int attempt = 0; attempt < kReadBackAttempts; ++attempt) {
        if (attempt > 0) {
            Pause(kReadBackPauseMs);
        }
        devices_.Refresh();
        const std::string version = CurrentFirmwareVersion(devices_);
        if (version.empty()) {
            continue;
        }
        result.releaseAfter = ReleaseOfVersion(version);
        if (result.releaseAfter == expected) {
            return FirmwareFailure::kNone;
        }
    }
    return result.releaseAfter ? FirmwareFailure::kReleaseNotInstalled
                               : FirmwareFailure::kMouseNotBack;
}

FirmwareUpgradeResult FirmwareUpgrade::SendImage(std::span<const std::uint8_t> image) {
    FirmwareUpgradeResult result;
    result.imageLength = image.size();
    result.lastPercent = kImageLoadedPercent;
    StreamHooks hooks;
    hooks.progress = [&](int percent) { Report(result, percent, kTextUpgradeProgress); };
    hooks.pause = [this](int milliseconds) { Pause(milliseconds); };
    const StreamResult sent = StreamFirmwareImage(devices_, image, hooks);
    result.packetCount = sent.packetCount;
    result.packetsSent = sent.packetsSent;
    result.enterSent = sent.enterSent;
    result.leaveSent = sent.leaveSent;
    switch (sent.failure) {
        case StreamFailure::kNone:
            break;
        case StreamFailure::kImageTooLarge:
            result.failure = FirmwareFailure::kImageTooLarge;
            break;
        case StreamFailure::kEnterNotSent:
            result.failure = FirmwareFailure::kEnterNotSent;
            break;
        case StreamFailure::kPacketNotSent:
            result.failure = FirmwareFailure::kPacketNotSent;
            break;
        case StreamFailure::kLeaveNotSent:
            result.failure = FirmwareFailure::kLeaveNotSent;
            break;
    }
    return result;
}

}  // namespace pointrix::device
