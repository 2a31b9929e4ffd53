#pragma once

#include <string>

namespace pointrix::device {

// "firmware-<version>.zip": the archive on the server and in the temporary folder.
std::string FirmwareArchiveName(const std::string& version);
// "<base>//mouse//<archive name>", slashes as the firmware server expects them.
std::string FirmwareArchiveUrl(const std::string& firmwareUrl, const std::string& version);
// "firmware     -<version>.bin": five spaces belong to the name.
std::string FirmwareImageName(const std::string& version);
// The version an archive name "firmware-<version>.zip" carries; empty for any other name or
// a version that may not become part of a file name.
std::string VersionFromArchiveName(const std::string& fileName);

}  // namespace pointrix::device
