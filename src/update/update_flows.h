#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "update/http_client.h"
#include "update/zip_extract.h"

namespace pointrix::update {

// Server version texts longer than these are ignored.
inline constexpr std::size_t kMaxSoftwareVersionLength = 10;
inline constexpr std::size_t kMaxFirmwareVersionLength = 9;

enum class CheckOutcome {
    EndedQuietly,  // no usable answer: nothing shown changes
    Newer,         // update state 1
    NotNewer,      // update state 2
};

struct VersionCheck {
    CheckOutcome outcome = CheckOutcome::EndedQuietly;
    int httpResult = kHttpNoHandle;
    // The remote version to remember; empty when the server gave no usable text.
    std::string remoteVersion;
};

// "version" directly after the upgrade address (which ends with its own separator).
std::string SoftwareVersionUrl(const std::string& upgradeUrl);
// "/mouse/version" after the model's firmware address.
std::string FirmwareVersionUrl(const std::string& firmwareUrl);

// Asks the update server for its software version and compares it with localVersion; without
// an address or a local version there is nothing to ask.
VersionCheck CheckSoftwareVersion(const std::string& upgradeUrl, const std::string& localVersion,
                                  HttpTransfer& transfer, const HttpOptions& options = {});

// Asks the firmware server for its version; remoteVersion is kept even when
// localFirmwareVersion is empty, but then the check ends without comparing.
VersionCheck CheckFirmwareVersion(const std::string& firmwareUrl,
                                  const std::string& localFirmwareVersion, HttpTransfer& transfer,
                                  const HttpOptions& options = {});

// A version text shown as "<first>.<last two>": the first character and the last two.
std::pair<std::string, std::string> VersionDisplayParts(const std::string& version);

std::string InstallerArchiveName(const std::string& version);  // "Mouse-Setup-<v>.zip"
std::string InstallerFileName(const std::string& version);     // "Mouse-Setup-<v>.exe"
std::string InstallerArchiveUrl(const std::string& upgradeUrl, const std::string& version);

struct InstallerDownload {
    int httpResult = kHttpNoHandle;
    bool archiveDownloaded = false;
    bool extracted = false;
    ZipFailure zipFailure = ZipFailure::kNone;  // why it would not unpack
    bool installerFound = false;
    // True only when the installer's detached signature verified with the publisher key;
    // an installer that does not verify has been deleted.
    bool verified = false;
    std::filesystem::path installer;  // set when verified
};

// Downloads the installer archive of remoteVersion into tempFolder, unpacks it there and
// checks the installer's signature. Starting it is the caller's business.
InstallerDownload DownloadInstaller(const std::string& upgradeUrl, const std::string& remoteVersion,
                                    const std::filesystem::path& tempFolder,
                                    const std::filesystem::path& publisherKeyFile,
                                    HttpTransfer& transfer,
                                    const std::function<void(int)>& progress,
                                    const HttpOptions& options = {});

}  // namespace pointrix::update
