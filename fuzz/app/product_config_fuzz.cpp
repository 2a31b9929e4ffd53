// Any product configuration: the catalog either loads or stays empty, and what it holds
// is consistent whatever the file says.
#include <cstdint>
#include <filesystem>

#include "app/device_catalog.h"
#include "fuzz_support.h"

using namespace pointrix;
using fuzz::Check;

// Writes each input as the product's config.xml, loads it with the catalog and cross-checks the
// catalog's own lookups and counts. The same file then goes through the separate start-up reader,
// whose answer has to agree with the catalog's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Created once per process; later runs reuse the folder and overwrite the file.
    static const std::filesystem::path productDir = [] {
        const auto dir = fuzz::WorkDir() / "product";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    const std::filesystem::path file = productDir / "config.xml";
    Check(fuzz::WriteText(file, fuzz::AsText(data, size)), "cannot write the input");

    DeviceCatalog catalog;
    const bool loaded = catalog.Load(productDir);
    if (!loaded) {
        Check(catalog.Empty() && catalog.Connections().empty(), "a refused file left models");
        Check(!catalog.Software().versionSet, "a refused file left software information");
    }
    std::size_t owned = 0;
    for (const DeviceModel& model : catalog.Models()) {
        owned += catalog.ConnectionsOf(model).size();
        const DeviceModel* found = catalog.FindModel(model.modelNumber);
        Check(found != nullptr && found->modelNumber == model.modelNumber, "model lookup");
        // Only the name is compared, so when two models share one, the lookup may return either.
        const DeviceModel* byAttr = catalog.FindModelByAttr(model.deviceAttr);
        Check(byAttr != nullptr && byAttr->deviceAttr == model.deviceAttr, "name lookup");
        static_cast<void>(catalog.FindModelByAttrOrNumber(model.deviceAttr));
        static_cast<void>(FormatUsbId(model.vid));
    }
    // With two models owning 2 and 1 connections the list must hold 3; an orphan makes the list
    // longer, a connection claimed twice makes the sum larger.
    Check(owned == catalog.Connections().size(), "a connection without its model");
    Check(catalog.SupportedModels().size() == catalog.Connections().size(), "registry list");

    const StartupProductInfo startup = ReadStartupProductInfo(productDir);
    Check(startup.loaded || (startup.languages.empty() && startup.caption.empty()),
          "start-up information from a refused file");
    // Checked in one direction only: the start-up reader may accept a file the catalog refuses.
    if (loaded) {
        Check(startup.loaded, "the catalog loaded a file the start-up read refused");
    }
    return 0;
}
