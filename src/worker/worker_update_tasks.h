// The worker's update tasks: the software check (23), the firmware check
// (24), the installer download (26) and the firmware upgrade (27). They run
// on the device worker and reach the window only through posted messages
// and the UpdateView.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "update/http_client.h"
#include "worker/dispatcher.h"
#include "worker/feature_seams.h"
#include "worker/update_center.h"
#include "worker/update_view.h"

namespace pointrix::update {

// Texts of the installer download's endings.
inline constexpr int kTextDownloadFailed = 597;
inline constexpr int kTextInstallerRefused = 598;
inline constexpr int kTextInstallerNotStarted = 599;
// The software check's status when the server gave no usable answer.
inline constexpr int kTextCheckFailed = 584;
// Either check's status when nothing answered at the server's address.
inline constexpr int kTextServerUnreachable = 585;

struct UpdateTaskSetup {
    std::string localVersion;            // config.xml's software version
    std::string upgradeUrl;              // config.xml's upgrade url
    std::filesystem::path tempFolder;    // "temp" in the data folder
    std::filesystem::path publisherKey;  // the product data's publisher key
    HttpOptions http;
};

// Starts a verified installer; false when it could not be started.
using InstallerStarter = std::function<bool(const std::filesystem::path&)>;

struct UpdateTaskLinks {
    std::shared_ptr<UpdateCenter> center;
    std::shared_ptr<UpdateView> view;
    // The main window: WM_UPDATE_AVAILABLE, WM_DOWNLOAD_PROGRESS, and the
    // quit after a started installer.
    std::shared_ptr<DUI::Dispatcher> window;
};

std::shared_ptr<device::UpdateTasks> MakeWorkerUpdateTasks(UpdateTaskSetup setup,
                                                           UpdateTaskLinks links,
                                                           InstallerStarter starter = {});

// Images are flashed only when their signature verifies with publisherKey.
std::shared_ptr<device::FirmwareUpgrader> MakeWorkerFirmwareUpgrader(
    std::filesystem::path tempFolder, std::filesystem::path publisherKey, HttpOptions http,
    UpdateTaskLinks links);

}  // namespace pointrix::update
