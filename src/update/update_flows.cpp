/*
 * Asks the server for the current software and firmware versions, compares them with the local
 * ones, and fetches an installer. Both checks download a short text, trim it and accept it only if
 * UsableRemoteVersion agrees. DownloadInstaller then goes through download, unpacking and
 * signature check in that order, noting in its result how far it came. Only an installer that
 * passed the signature check is named in that result.
 */
#include "update/update_flows.h"

#include <system_error>

#include "update/signature_check.h"
#include "update/version_compare.h"
#include "update/zip_extract.h"

namespace pointrix::update {

namespace {

// The server is an outside party: its text names files and addresses only when it is plain.
bool UsableRemoteVersion(const std::string& text, std::size_t maxLength) {
    return !text.empty() && text.size() <= maxLength && IsSafeVersionText(text);
}

}  // namespace

std::string SoftwareVersionUrl(const std::string& upgradeUrl) {
    // Joined without a slash, so upgradeUrl has to end in one: "base/" gives "base/version".
    // FirmwareVersionUrl below adds its own.
    return upgradeUrl + "version";
}

std::string FirmwareVersionUrl(const std::string& firmwareUrl) {
    return firmwareUrl + "/mouse/version";
}

VersionCheck CheckSoftwareVersion(const std::string& upgradeUrl, const std::string& localVersion,
                                  HttpTransfer& transfer, const HttpOptions& options) {
    VersionCheck check;
    if (upgradeUrl.empty() || localVersion.empty()) {
        return check;
    }
    std::string body;
    check.httpResult = HttpGetText(transfer, SoftwareVersionUrl(upgradeUrl), body, options);
    const std::string text(TrimVersionText(body));
    // A completed transfer is not enough; a reply that is empty, too long or not plain version
    // text leaves remoteVersion empty.
    if (check.httpResult != kHttpComplete ||
        !UsableRemoteVersion(text, kMaxSoftwareVersionLength)) {
        return check;
    }
    check.remoteVersion = text;
    // The local version comes first, and 1 or more means the remote one is newer. Swapping the
    // arguments would reverse the outcome.
    check.outcome =
        CompareVersions(localVersion, text) >= 1 ? CheckOutcome::Newer : CheckOutcome::NotNewer;
    return check;
}

VersionCheck CheckFirmwareVersion(const std::string& firmwareUrl,
                                  const std::string& localFirmwareVersion, HttpTransfer& transfer,
                                  const HttpOptions& options) {
    VersionCheck check;
    // An empty local version does not stop this check, unlike the software one: the remote version
    // is still fetched and reported, and only the comparison is left out.
    if (firmwareUrl.empty()) {
        return check;
    }
    std::string body;
    check.httpResult = HttpGetText(transfer, FirmwareVersionUrl(firmwareUrl), body, options);
    const std::string text(TrimVersionText(body));
    if (check.httpResult == kHttpComplete && UsableRemoteVersion(text, kMaxFirmwareVersionLength)) {
        check.remoteVersion = text;
    }
    if (check.remoteVersion.empty() || localFirmwareVersion.empty()) {
        return check;
    }
    check.outcome = CompareVersions(localFirmwareVersion, check.remoteVersion) >= 1
                        ? CheckOutcome::Newer
                        : CheckOutcome::NotNewer;
    return check;
}

std::pair<std::string, std::string> VersionDisplayParts(const std::string& version) {
    if (version.empty()) {
        return {};
    }
    // For "1234" the tail starts at 2, giving "1" and "34". A single character such as "5" starts
    // at 0 and is returned as both parts.
    const std::size_t tail = version.size() >= 2 ? version.size() - 2 : 0;
    return {version.substr(0, 1), version.substr(tail)};
}

std::string InstallerArchiveName(const std::string& version) {
    return "Mouse-Setup-" + version + ".zip";
}

std::string InstallerFileName(const std::string& version) {
    return "Mouse-Setup-" + version + ".exe";
}

std::string InstallerArchiveUrl(const std::string& upgradeUrl, const std::string& version) {
    return upgradeUrl + "//" + InstallerArchiveName(version);
}

InstallerDownload DownloadInstaller(const std::string& upgradeUrl, const std::string& remoteVersion,
                                    const std::filesystem::path& tempFolder,
                                    const std::filesystem::path& publisherKeyFile,
                                    HttpTransfer& transfer,
                                    const std::function<void(int)>& progress,
                                    const HttpOptions& options) {
    InstallerDownload result;
    // The version becomes part of file names and of the address, so it is tested here again and
    // not left to the caller.
    if (upgradeUrl.empty() || !IsSafeVersionText(remoteVersion)) {
        return result;
    }
    std::error_code ec;
    std::filesystem::create_directories(tempFolder, ec);
    const std::filesystem::path archive = tempFolder / InstallerArchiveName(remoteVersion);
    // Removes an archive from an earlier run; otherwise a failed download could be taken for a
    // finished one by the file test below. Errors in ec are not read, since that test shows the
    // outcome.
    std::filesystem::remove(archive, ec);
    result.httpResult = HttpDownloadFile(transfer, InstallerArchiveUrl(upgradeUrl, remoteVersion),
                                         archive, progress, options);
    result.archiveDownloaded = std::filesystem::is_regular_file(archive, ec);
    const std::filesystem::path installer = tempFolder / InstallerFileName(remoteVersion);
    const std::filesystem::path signature = SignaturePathFor(installer);
    if (result.archiveDownloaded) {
        ZipUnpackRules rules;
        // The archive should yield just the installer and its signature, both named from the
        // requested version.
        rules.only = {InstallerFileName(remoteVersion), signature.filename()};
        const ZipUnpack unpacked = UnpackZip(archive, tempFolder, rules);
        result.extracted = unpacked.Succeeded();
        result.zipFailure = unpacked.failure;
        // Whatever its fault, a refused archive leaves nothing behind.
        std::filesystem::remove(archive, ec);
        if (!result.extracted) {
            return result;
        }
    }
    // Also reached when no archive arrived. An installer already in tempFolder from an earlier run
    // can then be found, and it has to pass the same signature check.
    result.installerFound = std::filesystem::is_regular_file(installer, ec);
    if (!result.installerFound) {
        return result;
    }
    const auto key = LoadPublisherKey(publisherKeyFile);
    // Without a key the result is false, so a missing key file leads to the same removal as a bad
    // signature.
    result.verified = key && VerifyFileSignature(installer, signature, *key);
    if (result.verified) {
        result.installer = installer;
    } else {
        // A file that failed the check is not left for a later run to find.
        std::filesystem::remove(installer, ec);
        std::filesystem::remove(signature, ec);
    }
    return result;
}

}  // namespace pointrix::update
