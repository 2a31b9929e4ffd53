#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "cli_support.h"
#include "commands.h"
#include "update/installer_launcher.h"
#include "update/update_flows.h"
#include "update_setup.h"

namespace pointrix::cli {

namespace {

namespace fs = std::filesystem;
using update::CheckOutcome;

struct UpdateOptions {
    std::string server;  // overrides the configured software address
    bool run = false;
    bool force = false;
};

// A bar on stderr while it is a terminal; silent otherwise.
class ProgressBar {
  public:
    ProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() { Finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(int percent) {
        if (!enabled_) {
            return;
        }
        constexpr int kWidth = 40;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\rdownload [%s%s] %3d%%", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '.').c_str(), percent);
        std::fflush(stderr);
        shown_ = true;
    }
    void Finish() {
        if (shown_) {
            std::fputc('\n', stderr);
            shown_ = false;
        }
    }

  private:
    bool enabled_;
    bool shown_ = false;
};

// Turns Ctrl+C (and a polite kill) into a stop of the running transfer, so no half-written
// file is left behind. Lives for one command; the signals are blocked while it does.
class InterruptToStop {
  public:
    explicit InterruptToStop(update::HttpTransfer& transfer) : transfer_(transfer) {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        blocked_ = pthread_sigmask(SIG_BLOCK, &set_, &previous_) == 0;
        if (blocked_) {
            watcher_ = std::thread([this] { Watch(); });
        }
    }
    ~InterruptToStop() {
        done_.store(true);
        if (watcher_.joinable()) {
            watcher_.join();
        }
        if (blocked_) {
            pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        }
    }
    InterruptToStop(const InterruptToStop&) = delete;
    InterruptToStop& operator=(const InterruptToStop&) = delete;

    bool Interrupted() const { return interrupted_.load(); }

  private:
    void Watch() {
        const timespec wait{0, 100'000'000};
        while (!done_.load()) {
            if (sigtimedwait(&set_, nullptr, &wait) > 0) {
                interrupted_.store(true);
                transfer_.Stop();
            }
        }
    }

    update::HttpTransfer& transfer_;
    sigset_t set_{};
    sigset_t previous_{};
    bool blocked_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> interrupted_{false};
    std::thread watcher_;
};

void FailUpdate(CliContext& ctx, const std::string& message, int exitCode = 1) {
    Fail(ctx, "update: " + message, exitCode);
}

// The software check shared by both commands; empty (with the error told) when it failed.
std::optional<update::VersionCheck> Check(CliContext& ctx, const UpdateSetup& setup,
                                          update::HttpTransfer& transfer) {
    if (setup.upgradeUrl.empty()) {
        FailUpdate(ctx, "no update address: config.xml has no upgrade url (use --server URL)");
        return std::nullopt;
    }
    if (setup.localVersion.empty()) {
        FailUpdate(ctx, "config.xml gives no software version to compare with");
        return std::nullopt;
    }
    update::VersionCheck check =
        update::CheckSoftwareVersion(setup.upgradeUrl, setup.localVersion, transfer);
    if (check.outcome == CheckOutcome::EndedQuietly) {
        if (check.httpResult != update::kHttpComplete) {
            FailUpdate(ctx, "cannot read " + update::SoftwareVersionUrl(setup.upgradeUrl));
        } else {
            FailUpdate(ctx, "the server's version text is not a usable version: " +
                                update::SoftwareVersionUrl(setup.upgradeUrl));
        }
        return std::nullopt;
    }
    return check;
}

void RunCheck(CliContext& ctx, const UpdateOptions& options) {
    const auto setup = LoadUpdateSetup(ctx, options.server);
    if (!setup) {
        return;
    }
    update::HttpTransfer transfer;
    const auto check = Check(ctx, *setup, transfer);
    if (!check) {
        return;
    }
    const bool newer = check->outcome == CheckOutcome::Newer;
    if (ctx.json) {
        const nlohmann::json out = {{"server", setup->upgradeUrl},
                                    {"local", setup->localVersion},
                                    {"remote", check->remoteVersion},
                                    {"newer", newer}};
        std::cout << out.dump(2) << "\n";
    } else {
        std::cout << "local version:  " << setup->localVersion << "\n"
                  << "remote version: " << check->remoteVersion << "\n"
                  << "newer:          " << (newer ? "yes" : "no") << "\n";
    }
    ctx.exitCode = 0;
}

void RunDownload(CliContext& ctx, const UpdateOptions& options) {
    const auto setup = LoadUpdateSetup(ctx, options.server);
    if (!setup) {
        return;
    }
    update::HttpTransfer transfer;
    const auto check = Check(ctx, *setup, transfer);
    if (!check) {
        return;
    }
    if (check->outcome != CheckOutcome::Newer && !options.force) {
        std::cout << "no newer version (local " << setup->localVersion << ", remote "
                  << check->remoteVersion << ")\n";
        ctx.exitCode = 0;
        return;
    }

    update::InstallerDownload result;
    bool interrupted = false;
    {
        ProgressBar bar;
        const InterruptToStop stopper(transfer);
        result = update::DownloadInstaller(setup->upgradeUrl, check->remoteVersion,
                                           setup->tempFolder, setup->publisherKey, transfer,
                                           [&bar](int percent) { bar.Show(percent); });
        interrupted = stopper.Interrupted();
    }
    const std::string url = update::InstallerArchiveUrl(setup->upgradeUrl, check->remoteVersion);
    const std::string name = update::InstallerFileName(check->remoteVersion);
    if (interrupted || result.httpResult == update::kHttpStopped) {
        FailUpdate(ctx, "download stopped", 130);
        return;
    }
    if (!result.archiveDownloaded) {
        FailUpdate(ctx, "download failed: " + url);
        return;
    }
    if (!result.installerFound) {
        FailUpdate(ctx, result.extracted ? "the archive holds no " + name
                                         : "the downloaded archive cannot be opened");
        return;
    }
    if (!result.verified) {
        FailUpdate(ctx, "the signature of " + name + " does not verify; the installer was deleted");
        return;
    }
    std::cout << "installer: " << result.installer.string() << " (signature verified)\n";
    if (options.run) {
        if (!update::StartInstaller(result.installer)) {
            FailUpdate(ctx, "cannot start " + result.installer.string());
            return;
        }
        std::cout << "installer started\n";
    }
    ctx.exitCode = 0;
}

}  // namespace

void RegisterUpdateCommands(CLI::App& app, CliContext& ctx) {
    auto* group =
        app.add_subcommand("update", "Software update: ask the server, fetch the installer");
    group->require_subcommand(1);
    auto options = std::make_shared<UpdateOptions>();

    auto* check = group->add_subcommand("check", "Local and remote software version, newer or not");
    check->add_option("--server", options->server,
                      "Software update address (instead of config.xml's upgrade url)");
    check->callback([&ctx, options] { RunCheck(ctx, *options); });

    auto* download =
        group->add_subcommand("download", "Download the newer installer and verify its signature");
    download->add_option("--server", options->server,
                         "Software update address (instead of config.xml's upgrade url)");
    download->add_flag("--run", options->run, "Start the verified installer");
    download->add_flag("--force", options->force, "Download even when it is not newer");
    download->callback([&ctx, options] { RunDownload(ctx, *options); });
}

}  // namespace pointrix::cli
