/*
 * Compares the connected mouse's firmware version with the one on the firmware server, and leaves
 * in the result either a comparison or one sentence saying why there is none.
 */
#include "firmware_check.h"

#include <cstdio>

namespace pointrix::cli {

std::string LocalFirmwareVersion(DeviceSession& s) {
    return device::CurrentFirmwareVersion(s.devices);
}

std::string FetchProblem(int httpResult, const std::string& url) {
    if (httpResult == update::kHttpUnreachable) {
        return "cannot reach the server (" + url + ")";
    }
    return "cannot read " + url;
}

FirmwareCheck CheckModelFirmware(DeviceSession& s, const std::string& firmwareServer,
                                 update::HttpTransfer& transfer) {
    FirmwareCheck result;
    result.url = firmwareServer.empty() ? s.current.firmwareUrl : firmwareServer;
    result.local = LocalFirmwareVersion(s);
    // The local version is read before this return, so a caller still gets it when there is no
    // address to ask.
    if (result.url.empty()) {
        result.problem = "the model has no firmware address (use --firmware-server URL)";
        return result;
    }
    result.check = update::CheckFirmwareVersion(result.url, result.local, transfer);
    const std::string versionUrl = update::FirmwareVersionUrl(result.url);
    // The remote text is judged only after a completed fetch, and a missing mouse comes last, so
    // remoteVersion can be filled while problem is set.
    if (result.check.httpResult != update::kHttpComplete) {
        result.problem = FetchProblem(result.check.httpResult, versionUrl);
    } else if (result.check.remoteVersion.empty()) {
        result.problem =
            "the firmware server's version text is not a usable version: " + versionUrl;
    } else if (result.local.empty()) {
        result.problem = "no connected mouse to compare with";
    }
    return result;
}

}  // namespace pointrix::cli
