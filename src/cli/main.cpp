#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "commands.h"
#include "feature_session.h"

namespace {

int Run(int argc, char** argv) {
    using pointrix::cli::CliContext;
    CliContext ctx;
    CLI::App app{"pointrixctl: configure Pointrix mice from the command line"};
    app.set_version_flag("--version", std::string("pointrixctl ") + POINTRIX_VERSION);
    app.require_subcommand(1);
    app.fallthrough();  // global options also after the command
    app.add_option("--product-dir", ctx.productDir, "Folder with config.xml, device/, language/");
    app.add_option("--data-dir", ctx.dataDir, "Folder for databases and downloads");
    app.add_option("--config-dir", ctx.configDir, "Folder for settings.ini");
    app.add_option("--lang", ctx.lang, "Language identifier (1033, 2052, ...)");
    app.add_option("--model", ctx.model, "Model to work on: device_attr or device_type");
    app.add_flag("--json", ctx.json, "Print tables as JSON");
    app.add_option("--simulate", ctx.simulate,
                   "Use the built-in simulated mouse <device_attr|dev_id>[:cable|:receiver] "
                   "instead of real devices (repeatable)")
        ->allow_extra_args(false);
    app.add_option("--sim-state", ctx.simState,
                   "File that keeps the simulated mouse's memory between runs");
    app.add_flag("--trace", ctx.trace, "Write every report sent or read to stderr");
    pointrix::cli::RegisterCatalogCommands(app, ctx);
    pointrix::cli::RegisterTextCommands(app, ctx);
    pointrix::cli::RegisterDeviceCommands(app, ctx);
    // Usage errors are one line, like every other failure.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("pointrixctl: ") + e.what() + " (see --help)\n";
    });
    pointrix::cli::RegisterUpdateCommands(app, ctx);
    pointrix::cli::RegisterStoreCommands(app, ctx);
    pointrix::cli::RegisterMacroCommands(app, ctx);
    pointrix::cli::RegisterExchangeCommands(app, ctx);
    pointrix::cli::RegisterMonitorCommands(app, ctx);
    pointrix::cli::RegisterFirmwareCommands(app, ctx);
    pointrix::cli::RegisterFeatureCommands(app, ctx);
    pointrix::cli::RegisterAppProfileCommands(app, ctx);
    int code = 0;
    try {
        app.parse(argc, argv);
        code = ctx.exitCode;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() != 0 && app.get_subcommands().empty() && !app.remaining().empty()) {
            std::cerr << "pointrixctl: unknown command '" << app.remaining().front()
                      << "' (see --help)\n";
            return 2;
        }
        code = app.exit(e) == 0 ? 0 : 2;
    }
    // Output that did not reach its file (a full disk, a closed pipe) is a
    // failure, even when the command itself worked.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
        const int error = errno;
        std::cerr << "pointrixctl: cannot write the output: " << std::strerror(error) << "\n";
        return 1;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Our code does not throw; what the libraries might (a failed allocation) ends in one line.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "pointrixctl: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "pointrixctl: unexpected failure\n";
    }
    return 1;
}
