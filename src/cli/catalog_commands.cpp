#include "commands.h"

namespace pointrix::cli {

void RegisterCatalogCommands(CLI::App& app, CliContext& ctx) {
    auto* catalog = app.add_subcommand("catalog", "List the supported models and connections");
    catalog->callback([&ctx] { ctx.exitCode = 0; });
}

}  // namespace pointrix::cli
