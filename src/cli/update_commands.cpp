/*
 * Implements `update check` and `update download`. Both load the setup and run the same software
 * version check over one HttpTransfer; a failure in either step is reported there, and the command
 * just returns. The check then adds the firmware side and prints both results, while the download
 * fetches the installer, requires its signature to verify and may start it. Exit code 0 is set at
 * the points where a command ends well, so an early return leaves the code that the failure set.
 */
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

#include "cli/cli_device_session.h"
#include "cli_support.h"
#include "commands.h"
#include "exit_codes.h"
#include "firmware_check.h"
#include "transfer_console.h"
#include "update/installer_launcher.h"
#include "update/update_flows.h"
#include "update_setup.h"

namespace pointrix::cli {

namespace {

namespace fs = std::filesystem;
using update::CheckOutcome;

// One object serves both subcommands: `check` fills the two addresses, `download` fills server,
// run and force.
struct UpdateOptions {
    std::string server;          // overrides the configured software address
    std::string firmwareServer;  // overrides the model's firmware address
    bool run = false;
    bool force = false;
};

void FailUpdate(CliContext& ctx, const std::string& message, int exitCode = 1) {
    Fail(ctx, "update: " + message, exitCode);
}

// The software check shared by both commands; empty (with the error told) when it failed.
std::optional<update::VersionCheck> Check(CliContext& ctx, const UpdateSetup& setup,
                                          update::HttpTransfer& transfer) {
    // Both values are tested before any request goes out, since without an address there is
    // nothing to ask and without a local version nothing to compare.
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
    // EndedQuietly covers two cases, told apart by httpResult: the transfer did not complete, or
    // it did but its text gave no version. Other outcomes, including "not newer", are returned as
    // valid checks.
    if (check.outcome == CheckOutcome::EndedQuietly) {
        if (check.httpResult != update::kHttpComplete) {
            FailUpdate(
                ctx, FetchProblem(check.httpResult, update::SoftwareVersionUrl(setup.upgradeUrl)));
        } else {
            FailUpdate(ctx, "the server's version text is not a usable version: " +
                                update::SoftwareVersionUrl(setup.upgradeUrl));
        }
        return std::nullopt;
    }
    return check;
}

// The firmware half of the check: the model in use, its mouse's version and the firmware
// server's. Anything missing is shown, not treated as a failure of the whole check.
struct FirmwareSide {
    // Stays empty when no connected model could be picked, and is then shown as null or "-".
    std::string model;
    FirmwareCheck check;
};

// Gives nullopt just when the devices cannot be opened. Having no connected model is an ordinary
// result that carries the reason in `problem`, so the software versions are still printed.
std::optional<FirmwareSide> CheckFirmwareSide(CliContext& ctx, const UpdateOptions& options,
                                              update::HttpTransfer& transfer) {
    DeviceSession s;
    if (!OpenDevices(ctx, s)) {
        return std::nullopt;
    }
    FirmwareSide side;
    std::string error;
    if (!PickConnectedModel(ctx, s, &error)) {
        // Without a model there is no model address to fall back on, so the url is the option's
        // value, possibly empty.
        side.check.url = options.firmwareServer;
        side.check.problem = error;
        return side;
    }
    side.model = s.model->name;
    side.check = CheckModelFirmware(s, options.firmwareServer, transfer);
    return side;
}

// The software check goes first, and its failure ends the command before any device is opened.
// Nothing is printed to stdout until both halves are in, so JSON readers get one whole object or
// none.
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
    const auto firmware = CheckFirmwareSide(ctx, options, transfer);
    if (!firmware) {
        return;  // a --simulate or catalog error, already told
    }
    const bool newer = check->outcome == CheckOutcome::Newer;
    const auto& fw = firmware->check;
    // Keeps "not newer" apart from "could not compare": without a comparison the JSON value is
    // null and the text says "unknown", where firmwareNewer alone would read as "no".
    const bool compared = fw.check.outcome != CheckOutcome::EndedQuietly;
    const bool firmwareNewer = fw.check.outcome == CheckOutcome::Newer;
    if (ctx.json) {
        // The keys are present in every case and empty strings become null, so a script can read
        // them without testing for the key. Just "problem" is added on demand.
        nlohmann::json firmwareJson = {
            {"model",
             firmware->model.empty() ? nlohmann::json(nullptr) : nlohmann::json(firmware->model)},
            {"server", fw.url.empty() ? nlohmann::json(nullptr) : nlohmann::json(fw.url)},
            {"local", fw.local.empty() ? nlohmann::json(nullptr) : nlohmann::json(fw.local)},
            {"remote", fw.check.remoteVersion.empty() ? nlohmann::json(nullptr)
                                                      : nlohmann::json(fw.check.remoteVersion)},
            {"newer", compared ? nlohmann::json(firmwareNewer) : nlohmann::json(nullptr)}};
        if (!fw.problem.empty()) {
            firmwareJson["problem"] = fw.problem;
        }
        const nlohmann::json out = {{"server", setup->upgradeUrl},
                                    {"local", setup->localVersion},
                                    {"remote", check->remoteVersion},
                                    {"newer", newer},
                                    {"firmware", firmwareJson}};
        std::cout << out.dump(2) << "\n";
    } else {
        auto shown = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
        std::cout << "local version:  " << setup->localVersion << "\n"
                  << "remote version: " << check->remoteVersion << "\n"
                  << "newer:          " << (newer ? "yes" : "no") << "\n"
                  << "firmware model:  " << shown(firmware->model) << "\n"
                  << "local firmware:  " << shown(fw.local) << "\n"
                  << "remote firmware: " << shown(fw.check.remoteVersion) << "\n"
                  << "firmware newer:  " << (compared ? (firmwareNewer ? "yes" : "no") : "unknown")
                  << "\n";
        if (!fw.problem.empty()) {
            std::cout << "firmware note:   " << fw.problem << "\n";
        }
    }
    // Success means that the check could be made. Whether something is newer, or the firmware side
    // had a problem, shows in the output and not in the exit code.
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
    // With force set, an equal or older remote version is downloaded too. Otherwise having nothing
    // newer is a success, not a failure.
    if (check->outcome != CheckOutcome::Newer && !options.force) {
        std::cout << "no newer version (local " << setup->localVersion << ", remote "
                  << check->remoteVersion << ")\n";
        ctx.exitCode = 0;
        return;
    }

    // Declared outside the block because both values are needed after the bar and the signal
    // watcher are gone.
    update::InstallerDownload result;
    bool interrupted = false;
    {
        // The order matters at the end of the block: the stopper goes first, joining its watcher
        // and restoring the signal mask, and then the bar ends its line. The messages below
        // therefore start on a fresh line, and Ctrl+C has its usual effect again.
        ProgressBar bar("download");
        const InterruptToStop stopper(transfer);
        result = update::DownloadInstaller(setup->upgradeUrl, check->remoteVersion,
                                           setup->tempFolder, setup->publisherKey, transfer,
                                           [&bar](int percent) { bar.Show(percent); });
        interrupted = stopper.Interrupted();
    }
    const std::string url = update::InstallerArchiveUrl(setup->upgradeUrl, check->remoteVersion);
    const std::string name = update::InstallerFileName(check->remoteVersion);
    // Either sign is enough. A signal that comes just as the transfer completes sets `interrupted`
    // although the HTTP result says complete, and the command still ends as stopped.
    if (interrupted || result.httpResult == update::kHttpStopped) {
        FailUpdate(ctx, "download stopped", kExitInterrupted);
        return;
    }
    // The tests follow the stages of the work, namely download, unpacking, finding the installer
    // and verifying it, so the message names the first stage that failed.
    if (!result.archiveDownloaded) {
        FailUpdate(ctx, "download failed: " + url);
        return;
    }
    if (!result.installerFound) {
        FailUpdate(ctx, result.extracted ? "the archive holds no " + name
                                         : "the downloaded archive cannot be opened");
        return;
    }
    // Must stay ahead of the start below: StartInstaller is reached just when `verified` is true,
    // and `force` does not bypass this.
    if (!result.verified) {
        FailUpdate(ctx, "the signature of " + name + " does not verify; the installer was deleted");
        return;
    }
    std::cout << "installer: " << result.installer.string() << " (signature verified)\n";
    if (options.run) {
        // A failed start returns before the exit code is set to 0, although the installer's path
        // has already been printed.
        if (!update::StartInstaller(result.installer)) {
            FailUpdate(ctx, "cannot start " + result.installer.string());
            return;
        }
        std::cout << "installer started\n";
    }
    ctx.exitCode = 0;
}

}  // namespace

// Builds the `update` group. Exactly one subcommand is required, so the two callbacks do not both
// run and can share one options object, with `--server` bound to the same field in each. The
// callbacks hold `ctx` by reference, so it must outlive the parsing.
void RegisterUpdateCommands(CLI::App& app, CliContext& ctx) {
    auto* group =
        app.add_subcommand("update", "Software update: ask the server, fetch the installer");
    group->require_subcommand(1);
    // The parser writes into this object after the function has returned; the copies of the
    // pointer in the callbacks keep it alive until then.
    auto options = std::make_shared<UpdateOptions>();

    auto* check = group->add_subcommand(
        "check", "Local and remote software and firmware versions, newer or not");
    check->add_option("--server", options->server,
                      "Software update address (instead of config.xml's upgrade url)");
    check->add_option("--firmware-server", options->firmwareServer,
                      "Firmware address (instead of the model's firmware url)");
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
