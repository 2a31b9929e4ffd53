/*
 * Sends a firmware image to the connected mouse, either from a local archive or downloaded from
 * the firmware server. The parsed options go to RunUpgrade, which refuses conflicting options and
 * a running window before it opens a device session. A download first goes through
 * CheckModelFirmware, which supplies the address and the version; a local archive brings its
 * version by option or by file name. Both ways then use one FirmwareUpgrade object, whose trust
 * settings and progress hook have to be set before the upgrade is started.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "cli/cli_device_session.h"
#include "cli_support.h"
#include "commands.h"
#include "exit_codes.h"
#include "firmware_check.h"
#include "gui_guard.h"
#include "platform/folders.h"
#include "transfer_console.h"
#include "update/firmware_files.h"
#include "update/firmware_upgrade.h"
#include "upgrade_interrupt_notice.h"

namespace pointrix::cli {

namespace {

namespace fs = std::filesystem;
using device::FirmwareUpgrade;
using device::FirmwareUpgradeResult;

struct FirmwareOptions {
    std::string archive;         // a local firmware-<version>.zip
    bool download = false;       // fetch the newest one from the firmware server
    std::string version;         // of the local archive, when its name does not tell
    std::string firmwareServer;  // overrides the model's firmware address
    bool force = false;          // upgrade even when the server's version is not newer
    std::string publisherKey;    // the key images must be signed with, instead of the shipped one
    bool allowUnsigned = false;  // a local archive whose image carries no valid signature
};

void FailFirmware(CliContext& ctx, const std::string& message) {
    Fail(ctx, "firmware: " + message);
}

fs::path FirmwareTempFolder(const CliContext& ctx, const DeviceSession& s) {
    return TempFolder(CliDataFolder(ctx, s.product.startup.caption));
}

void RunUpgrade(CliContext& ctx, const FirmwareOptions& options) {
    // Equal sides mean that both sources or neither were given. With --download and no archive
    // this compares true with false and goes on; with both it compares true with true and is
    // refused.
    if (options.download == !options.archive.empty()) {
        FailFirmware(ctx, "give either a firmware archive or --download");
        return;
    }
    if (options.allowUnsigned && options.download) {
        FailFirmware(ctx, "--unsigned is for a local archive only; downloads are always checked");
        return;
    }
    if (options.allowUnsigned && !options.publisherKey.empty()) {
        FailFirmware(ctx, "give --unsigned or --publisher-key, not both");
        return;
    }
    // This stands before OpenDevices, so a mouse held by the window is not opened a second time.
    if (RefuseWhileGuiRuns(ctx)) {
        return;
    }
    std::error_code ec;
    // The error_code overload reports a path that cannot be examined as not a regular file instead
    // of throwing, so it ends in the same message.
    if (!options.archive.empty() && !fs::is_regular_file(options.archive, ec)) {
        FailFirmware(ctx, "the firmware archive " + options.archive + " does not exist");
        return;
    }
    std::string version = options.version;
    // An explicit --version wins over the archive name. For a download, version can stay empty
    // here, since the server's answer replaces it below.
    if (!options.archive.empty() && version.empty()) {
        version = device::VersionFromArchiveName(fs::path(options.archive).filename().string());
        if (version.empty()) {
            FailFirmware(ctx,
                         "the archive name does not tell the version (firmware-<version>.zip); "
                         "use --version V");
            return;
        }
    }
    DeviceSession s;
    if (!OpenDevices(ctx, s) || !ChooseConnectedModel(ctx, s) || !RequireMouse(ctx, s)) {
        return;
    }

    FirmwareUpgrade upgrade(s.devices, FirmwareTempFolder(ctx, s));
    device::FirmwareTrust trust;
    // The default key lies in the product folder, which is taken from the session, so the trust
    // settings are built after the session is open.
    trust.publisherKey = options.publisherKey.empty() ? s.product.dir / "update" / "publisher.pub"
                                                      : fs::path(options.publisherKey);
    trust.allowUnsigned = options.allowUnsigned;
    upgrade.SetTrust(trust);
    if (options.allowUnsigned) {
        std::fprintf(stderr,
                     "firmware: warning: --unsigned: the image's signature is not checked; an "
                     "image from anyone but the publisher can damage the mouse\n");
    }
    std::string url;
    if (options.download) {
        const FirmwareCheck check =
            CheckModelFirmware(s, options.firmwareServer, upgrade.Transfer());
        // An empty remote version stops even --force, because the version is what
        // DownloadAndUpgrade is asked for. A check that ended quietly stops the command too, but
        // --force gets past that.
        if (check.check.remoteVersion.empty() ||
            (check.check.outcome == update::CheckOutcome::EndedQuietly && !options.force)) {
            FailFirmware(ctx, check.problem);
            return;
        }
        // Having nothing newer counts as success, with exit code 0, so a script can run this
        // regularly without treating an up-to-date mouse as an error.
        if (check.check.outcome != update::CheckOutcome::Newer && !options.force) {
            std::printf("no newer firmware (local %s, remote %s)\n", check.local.c_str(),
                        check.check.remoteVersion.c_str());
            ctx.exitCode = 0;
            return;
        }
        version = check.check.remoteVersion;
        url = check.url;
    }

    FirmwareUpgradeResult result;
    bool interrupted = false;
    {
        // The block ends the bar, the notice and the Ctrl+C handling before any result is printed.
        // The stopper's lambda refers to notice, so notice has to be declared first: locals are
        // destroyed in reverse order, and the stopper goes before what it uses.
        ProgressBar bar("firmware");
        // Ctrl+C stops a download; once the upgrade has begun it runs to its end, since a
        // mouse left half-written is worse than a short wait, and Ctrl+C says so.
        UpgradeInterruptNotice notice(options.download);
        const InterruptToStop stopper(upgrade.Transfer(), [&notice] { return notice.WhyNotNow(); });
        bool announced = false;
        // The hook refers to locals of this block, so the upgrade call has to stay inside it. The
        // first report with kTextUpgradeProgress marks the change from preparing to sending: the
        // bar is finished and the notice printed once, and announced keeps later reports from
        // repeating it.
        upgrade.SetProgressHook([&](int percent, int textNumber) {
            notice.Progress(percent, textNumber);
            if (textNumber == device::kTextUpgradeProgress && !announced) {
                announced = true;
                bar.Finish();
                std::fprintf(stderr, "firmware: sending %s to the %s; keep it connected\n",
                             version.c_str(), s.model->name.c_str());
            }
            bar.Show(percent);
        });
        result = options.download ? upgrade.DownloadAndUpgrade(url, version)
                                  : upgrade.UpgradeFromArchive(options.archive, version);
        // Read while the stopper still exists; the answer is needed after the block.
        interrupted = stopper.Interrupted();
    }
    // Ctrl+C alone does not decide the outcome. Only a download that really ended by being stopped
    // gets kExitInterrupted; any other result is reported below as the success or failure it was.
    if (interrupted && result.failure == device::FirmwareFailure::kDownloadStopped) {
        Fail(ctx, "firmware: the download was stopped; the mouse was not changed",
             kExitInterrupted);
        return;
    }
    if (!result.Succeeded()) {
        std::string message =
            "upgrade to " + version + " failed: " + device::FirmwareResultText(result, version);
        // Packet counts are added only when enterSent is set. They tell the user how far the
        // transfer came, for example "(40 of 200 packets sent)".
        if (result.enterSent) {
            message += " (" + std::to_string(result.packetsSent) + " of " +
                       std::to_string(result.packetCount) + " packets sent)";
        }
        FailFirmware(ctx, message);
        return;
    }
    std::printf("firmware %s sent to %s (%zu bytes); the mouse restarts with it\n", version.c_str(),
                s.model->name.c_str(), result.imageLength);
    ctx.exitCode = 0;
}

}  // namespace

void RegisterFirmwareCommands(CLI::App& app, CliContext& ctx) {
    auto* group = app.add_subcommand("firmware", "Firmware of the connected mouse");
    group->require_subcommand(1);
    // The callback runs during parsing, after this function has returned, so the options live in a
    // shared pointer that the callback keeps. A local variable would be gone by then.
    auto options = std::make_shared<FirmwareOptions>();
    auto* upgrade = group->add_subcommand(
        "upgrade", "Send a firmware archive (firmware-<version>.zip) or the server's newer one");
    upgrade->add_option("archive", options->archive, "Local firmware archive");
    upgrade->add_flag("--download", options->download,
                      "Download the firmware server's version when it is newer");
    upgrade->add_option("--version", options->version,
                        "Version of the local archive (default: from its name)");
    upgrade->add_option("--firmware-server", options->firmwareServer,
                        "Firmware address (instead of the model's firmware url)");
    upgrade->add_flag("--force", options->force, "With --download: also when it is not newer");
    upgrade->add_option("--publisher-key", options->publisherKey,
                        "PEM Ed25519 public key the image must be signed with "
                        "(default: the product's update/publisher.pub)");
    upgrade->add_flag("--unsigned", options->allowUnsigned,
                      "Send a local archive's image without checking its signature (warns)");
    upgrade->callback([&ctx, options] { RunUpgrade(ctx, *options); });
}

}  // namespace pointrix::cli
