/*
 * Collects the versions, address and paths for the update commands from the device catalog, the
 * product folder and the data folder.
 */
#include "update_setup.h"

#include "app/device_catalog.h"
#include "cli_support.h"
#include "platform/folders.h"

namespace pointrix::cli {

std::optional<UpdateSetup> LoadUpdateSetup(CliContext& ctx, const std::string& server) {
    const CliProduct product = OpenProduct(ctx);
    DeviceCatalog catalog;
    if (!LoadCatalog(ctx, product, catalog)) {
        return std::nullopt;
    }
    const SoftwareInfo& software = catalog.Software();
    UpdateSetup setup;
    setup.localVersion = software.version;
    // An empty `server` means the option was not given. The result may still be empty if the
    // catalog has no address; the caller must test for that.
    setup.upgradeUrl = server.empty() ? software.upgrade : server;
    setup.tempFolder = TempFolder(DataFolder(software.caption, ctx.dataDir));
    setup.publisherKey = product.dir / "update" / "publisher.pub";
    return setup;
}

}  // namespace pointrix::cli
