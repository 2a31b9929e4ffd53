#include "command_line.h"

#include <string>

#include "commands.h"
#include "exit_codes.h"

namespace pointrix::cli {

void BuildCommandLine(CLI::App& app, CliContext& ctx, const std::string& version) {
    app.description("pointrixctl: configure Pointrix mice from the command line");
    app.set_version_flag("--version", "pointrixctl " + version);
    app.require_subcommand(1);
    app.fallthrough();  // global options also after the command
    app.footer(ExitStatusHelp());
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
    RegisterCatalogCommands(app, ctx);
    RegisterTextCommands(app, ctx);
    RegisterDeviceCommands(app, ctx);
    // Usage errors are one line, like every other failure.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("pointrixctl: ") + e.what() + " (see --help)\n";
    });
    RegisterUpdateCommands(app, ctx);
    RegisterStoreCommands(app, ctx);
    RegisterMacroCommands(app, ctx);
    RegisterExchangeCommands(app, ctx);
    RegisterMonitorCommands(app, ctx);
    RegisterFirmwareCommands(app, ctx);
    RegisterFeatureCommands(app, ctx);
    RegisterAppProfileCommands(app, ctx);
}

}  // namespace pointrix::cli
