#include "worker/worker_update_tasks.h"

#include <utility>

#include "localization/lan_text.h"
#include "platform/trace.h"
#include "update/firmware_upgrade.h"
#include "update/installer_launcher.h"
#include "update/update_flows.h"
#include "worker/window_messages.h"

namespace pointrix::update {

namespace {

void UpdateTrace(const std::string& message) {
    pointrix::Trace(pointrix::TraceLevel::Debug, "update: " + message);
}

void Post(const UpdateTaskLinks& links, unsigned message, std::uintptr_t wParam,
          std::intptr_t lParam) {
    if (links.window) {
        links.window->PostWindowMessage(message, wParam, lParam);
    }
}

// "<caption>: V<first>.<last two>" of a firmware version.
std::string FirmwareLabel(const std::string& caption, const std::string& version) {
    const auto [first, last] = VersionDisplayParts(version);
    return caption + ": V" + first + "." + last;
}

class WorkerUpdateTasks final : public device::UpdateTasks {
  public:
    WorkerUpdateTasks(UpdateTaskSetup setup, UpdateTaskLinks links, InstallerStarter starter)
        : setup_(std::move(setup)), links_(std::move(links)), starter_(std::move(starter)) {
        if (!starter_) {
            starter_ = [](const std::filesystem::path& installer) {
                return StartInstaller(installer).has_value();
            };
        }
    }

    void CheckSoftware() override {
        const VersionCheck check = CheckSoftwareVersion(
            setup_.upgradeUrl, setup_.localVersion, links_.center->SoftwareTransfer(), setup_.http);
        links_.center->ApplySoftwareCheck(check);
        switch (check.outcome) {
            case CheckOutcome::EndedQuietly:
                UpdateTrace("software check ended without an answer (" +
                            std::to_string(check.httpResult) + ")");
                View().ShowSoftwareCheckFailed(GetLanText(check.httpResult == kHttpUnreachable
                                                              ? kTextServerUnreachable
                                                              : kTextCheckFailed));
                return;
            case CheckOutcome::Newer:
                View().ShowSoftwareStatus(GetLanText(582) + ": v" + check.remoteVersion, true);
                Post(links_, gui::kWmUpdateAvailable, 1, 1);
                return;
            case CheckOutcome::NotNewer:
                View().ShowSoftwareStatus(GetLanText(580), false);
                return;
        }
    }

    void CheckFirmware(const std::string& firmwareUrl, const std::string& localVersion) override {
        const VersionCheck check = CheckFirmwareVersion(
            firmwareUrl, localVersion, links_.center->SoftwareTransfer(), setup_.http);
        links_.center->ApplyFirmwareCheck(check);
        switch (check.outcome) {
            case CheckOutcome::EndedQuietly:
                UpdateTrace("firmware check ended without a comparison (" +
                            std::to_string(check.httpResult) + ")");
                if (check.httpResult == kHttpUnreachable) {
                    View().ShowFirmwareCheckFailed(GetLanText(kTextServerUnreachable));
                }
                return;
            case CheckOutcome::Newer:
                View().ShowFirmwareStatus(FirmwareLabel(GetLanText(582), check.remoteVersion),
                                          true);
                Post(links_, gui::kWmUpdateAvailable, 2, 1);
                return;
            case CheckOutcome::NotNewer:
                View().ShowFirmwareStatus(GetLanText(580), false);
                return;
        }
    }

    void DownloadInstaller() override {
        const std::string version = links_.center->State().remoteSoftwareVersion;
        if (version.empty()) {
            UpdateTrace("no remote software version to download");
            View().EndDownload(kTextDownloadFailed);
            return;
        }
        auto progress = [this](int percent) { Post(links_, gui::kWmDownloadProgress, 0, percent); };
        const InstallerDownload result = update::DownloadInstaller(
            setup_.upgradeUrl, version, setup_.tempFolder, setup_.publisherKey,
            links_.center->SoftwareTransfer(), progress, setup_.http);
        if (result.httpResult == kHttpStopped) {
            UpdateTrace("installer download stopped");
            return;
        }
        if (!result.installerFound) {
            View().EndDownload(kTextDownloadFailed);
            return;
        }
        if (!result.verified) {
            UpdateTrace("the installer's signature does not verify; deleted");
            View().EndDownload(kTextInstallerRefused);
            return;
        }
        if (!starter_(result.installer)) {
            View().EndDownload(kTextInstallerNotStarted);
            return;
        }
        // The installer replaces this program: end it as a user's quit would.
        Post(links_, gui::kWmExternalQuit, 0, gui::kExternalQuitCode);
    }

  private:
    UpdateView& View() { return *links_.view; }

    UpdateTaskSetup setup_;
    UpdateTaskLinks links_;
    InstallerStarter starter_;
};

class WorkerFirmwareUpgrader final : public device::FirmwareUpgrader {
  public:
    WorkerFirmwareUpgrader(std::filesystem::path tempFolder, std::filesystem::path publisherKey,
                           HttpOptions http, UpdateTaskLinks links)
        : tempFolder_(std::move(tempFolder)),
          publisherKey_(std::move(publisherKey)),
          http_(std::move(http)),
          links_(std::move(links)) {}

    void Upgrade(device::DeviceManager& devices, const CurrentDevice& device) override {
        const std::string version = links_.center->State().remoteFirmwareVersion;
        device::FirmwareUpgrade upgrade(devices, tempFolder_);
        upgrade.SetHttpOptions(http_);
        upgrade.SetTrust({publisherKey_, false});
        upgrade.SetProgressHook([this](int percent, int textNumber) {
            links_.view->ShowUpgradeProgress(percent, GetLanText(textNumber));
        });
        upgrade.SetDownloadProgressHook(
            [this](int percent) { Post(links_, gui::kWmDownloadProgress, 0, percent); });
        links_.center->SetFirmwareTransfer(&upgrade.Transfer());
        const device::FirmwareUpgradeResult result =
            upgrade.DownloadAndUpgrade(device.firmwareUrl, version);
        links_.center->SetFirmwareTransfer(nullptr);
        UpdateTrace(result.Succeeded() ? "firmware " + version + " installed"
                                       : "firmware upgrade failed: " +
                                             device::FirmwareResultText(result, version));
    }

  private:
    std::filesystem::path tempFolder_;
    std::filesystem::path publisherKey_;
    HttpOptions http_;
    UpdateTaskLinks links_;
};

}  // namespace

std::shared_ptr<device::UpdateTasks> MakeWorkerUpdateTasks(UpdateTaskSetup setup,
                                                           UpdateTaskLinks links,
                                                           InstallerStarter starter) {
    return std::make_shared<WorkerUpdateTasks>(std::move(setup), std::move(links),
                                               std::move(starter));
}

std::shared_ptr<device::FirmwareUpgrader> MakeWorkerFirmwareUpgrader(
    std::filesystem::path tempFolder, std::filesystem::path publisherKey, HttpOptions http,
    UpdateTaskLinks links) {
    return std::make_shared<WorkerFirmwareUpgrader>(std::move(tempFolder), std::move(publisherKey),
                                                    std::move(http), std::move(links));
}

}  // namespace pointrix::update
