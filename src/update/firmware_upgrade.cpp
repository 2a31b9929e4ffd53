#include "update/firmware_upgrade.h"

#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

#include "device/firmware/image_streaming.h"
#include "update/firmware_files.h"
#include "update/version_compare.h"
#include "update/zip_extract.h"

namespace pointrix::device {

namespace fs = std::filesystem;

namespace {

constexpr int kPreparingPercent = 5;
constexpr int kDownloadedPercent = 7;
constexpr int kImageLoadedPercent = 10;
constexpr int kFinishedPercent = 100;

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
        case FirmwareFailure::kImageMissing:
            return "the archive holds no firmware image of that version";
        case FirmwareFailure::kImageUnreadable:
            return "the firmware image cannot be read";
        case FirmwareFailure::kImageEmpty:
            return "the firmware image is empty";
        case FirmwareFailure::kImageTooLarge:
            return "the firmware image is too large";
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
    }
    return "unknown failure";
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
        progress_(result.lastPercent, kTextUpgradeFailed);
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

FirmwareUpgradeResult FirmwareUpgrade::DownloadAndUpgrade(const std::string& firmwareUrl,
                                                          const std::string& version) {
    FirmwareUpgradeResult result;
    if (!update::IsSafeVersionText(version)) {
        return Fail(result, FirmwareFailure::kUnsafeVersion);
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
        fs::remove(archive, ec);
        return Fail(result, FirmwareFailure::kDownloadStopped);
    }
    if (!fs::is_regular_file(archive, ec)) {
        return Fail(result, FirmwareFailure::kDownloadFailed);
    }
    return UpgradeFromTempFolder(result, archive, true, version);
}

FirmwareUpgradeResult FirmwareUpgrade::UpgradeFromArchive(const fs::path& archive,
                                                          const std::string& version) {
    FirmwareUpgradeResult result;
    if (!update::IsSafeVersionText(version)) {
        return Fail(result, FirmwareFailure::kUnsafeVersion);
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
    return UpgradeFromTempFolder(result, archive, false, version);
}

FirmwareUpgradeResult FirmwareUpgrade::UpgradeFromTempFolder(FirmwareUpgradeResult result,
                                                             const fs::path& archive,
                                                             bool deleteArchive,
                                                             const std::string& version) {
    std::error_code ec;
    result.archiveFound = true;
    Report(result, kDownloadedPercent, kTextUpgradeLoading);
    result.extracted = update::ExtractZip(archive, tempFolder_);
    if (result.extracted && deleteArchive) {
        fs::remove(archive, ec);
    }

    const fs::path imageFile = tempFolder_ / FirmwareImageName(version);
    if (!fs::is_regular_file(imageFile, ec)) {
        return Fail(result, FirmwareFailure::kImageMissing);
    }
    auto dropImage = [&imageFile] {
        std::error_code ignored;
        fs::remove(imageFile, ignored);
    };
    const auto size = fs::file_size(imageFile, ec);
    if (ec) {
        dropImage();
        return Fail(result, FirmwareFailure::kImageUnreadable);
    }
    if (size > kMaxFirmwareImageLength) {
        dropImage();
        return Fail(result, FirmwareFailure::kImageTooLarge);
    }
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
    {
        std::ifstream in(imageFile, std::ios::binary);
        in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!in || in.gcount() != static_cast<std::streamsize>(image.size()) ||
            in.peek() != std::ifstream::traits_type::eof()) {
            dropImage();
            return Fail(result, FirmwareFailure::kImageUnreadable);
        }
    }
    result.imageLength = image.size();
    if (image.empty()) {
        dropImage();
        return Fail(result, FirmwareFailure::kImageEmpty);
    }
    Report(result, kImageLoadedPercent, kTextUpgradeLoading);

    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    if (!devices_.CurrentIdentifiers(vendorId, productId)) {
        dropImage();
        return Fail(result, FirmwareFailure::kNoCurrentDevice);
    }
    if (!devices_.OpenUpgradeInterface(vendorId, productId)) {
        dropImage();
        return Fail(result, FirmwareFailure::kNoUpgradeInterface);
    }
    FirmwareUpgradeResult sent = SendImage(image);
    sent.httpResult = result.httpResult;
    sent.archiveFound = result.archiveFound;
    sent.extracted = result.extracted;
    sent.imageLength = result.imageLength;
    dropImage();
    if (!sent.Succeeded()) {
        devices_.CloseUpgradeInterface();
        if (progress_) {
            progress_(sent.lastPercent, kTextUpgradeFailed);
        }
        return sent;
    }
    Report(sent, kFinishedPercent, kTextUpgradeFinished);
    devices_.CloseUpgradeInterface();
    return sent;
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
