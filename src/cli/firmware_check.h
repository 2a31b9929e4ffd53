#pragma once

#include <string>

#include "cli/cli_device_session.h"
#include "cli_context.h"
#include "update/update_flows.h"

namespace pointrix::cli {

// The firmware side of an update check for the session's model.
struct FirmwareCheck {
    std::string url;    // --firmware-server, else the model's firmware address; empty: none
    std::string local;  // the connected mouse's version text; empty without one
    update::VersionCheck check;
    std::string problem;  // why there is no comparison, for the user; empty when there is one
};

// Why a version text could not be fetched from url: "cannot reach the server (<url>)" when
// nothing answered there, else "cannot read <url>".
std::string FetchProblem(int httpResult, const std::string& url);

// The local firmware version text: a receiver's own version ("%X%02X" of its two bytes), else
// the release number of the connection in use ("%X"). Empty without a current device.
std::string LocalFirmwareVersion(DeviceSession& s);

// Asks the firmware server (the session has its model picked).
FirmwareCheck CheckModelFirmware(DeviceSession& s, const std::string& firmwareServer,
                                 update::HttpTransfer& transfer);

}  // namespace pointrix::cli
