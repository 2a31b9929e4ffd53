#include "update/firmware_files.h"

#include <string_view>

#include "update/version_compare.h"

namespace pointrix::device {

namespace {

constexpr std::string_view kArchivePrefix = "firmware-";
constexpr std::string_view kArchiveSuffix = ".zip";

}  // namespace

std::string FirmwareArchiveName(const std::string& version) {
    return std::string(kArchivePrefix) + version + std::string(kArchiveSuffix);
}

std::string FirmwareArchiveUrl(const std::string& firmwareUrl, const std::string& version) {
    return firmwareUrl + "//mouse//" + FirmwareArchiveName(version);
}

std::string FirmwareImageName(const std::string& version) {
    return "firmware     -" + version + ".bin";
}

std::string VersionFromArchiveName(const std::string& fileName) {
    const std::string_view name(fileName);
    if (name.size() <= kArchivePrefix.size() + kArchiveSuffix.size() ||
        !name.starts_with(kArchivePrefix) || !name.ends_with(kArchiveSuffix)) {
        return {};
    }
    const std::string_view version = name.substr(
        kArchivePrefix.size(), name.size() - kArchivePrefix.size() - kArchiveSuffix.size());
    return update::IsSafeVersionText(version) ? std::string(version) : std::string();
}

}  // namespace pointrix::device
