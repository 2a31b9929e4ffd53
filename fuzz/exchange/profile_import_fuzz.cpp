// Any profile file imported into profile 2 of a real store: a refused import leaves every row
// as it was; an accepted one touches profile 2 alone, and what it stored exports and imports
// again to the same document.
#include <cstdint>
#include <filesystem>
#include <string>

#include "exchange/profile_file.h"
#include "fuzz_store.h"
#include "fuzz_support.h"

using namespace pointrix;
using exchange::ProfileImportStatus;
using fuzz::Check;

namespace {

constexpr int kTarget = 2;

std::string OutsideTarget(const std::filesystem::path& file) {
    const std::string other = std::to_string(kTarget);
    std::vector<std::string> queries;
    for (const char* table :
         {"t_configdata", "t_key_macro_data", "t_light_data", "t_profile_data"}) {
        queries.push_back(std::string("SELECT * FROM ") + table + " WHERE profile != " + other +
                          " ORDER BY rowid");
    }
    for (const char* table : {"t_macro_data", "t_macrorecord", "t_key_otherdata"}) {
        queries.push_back(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
    }
    // Imports change values; they never add or remove configuration keys or lights.
    queries.push_back("SELECT config_id, key FROM t_configdata ORDER BY rowid");
    queries.push_back("SELECT light_id, mode FROM t_light_data ORDER BY rowid");
    return fuzz::QueryRows(file, queries);
}

std::string Exported(const store::SettingsDatabase& db, int profile, bool lighting) {
    exchange::ProfileExportRequest request;
    request.buttonsProfile = profile;
    request.currentProfile = profile;
    request.caption = "exported";
    request.offersLighting = lighting;
    return exchange::XmlFileText(exchange::BuildProfileDocument(db, request));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static store::SettingsDatabase db;
    fuzz::OpenFreshStore(db);
    const std::filesystem::path store = db.path();
    const bool lighting = size % 2 == 1;
    // Every run starts from the same fixture, so its rows are read once.
    static const std::string allBefore = fuzz::AllRows(store);
    static const std::string outsideBefore = OutsideTarget(store);

    const std::filesystem::path file = fuzz::WriteInput("Imported.xml", data, size);
    const auto result = exchange::ImportProfileFile(db, kTarget, lighting, file);
    static_cast<void>(exchange::ProfileImportStatusText(result));

    if (result.status != ProfileImportStatus::kImported) {
        Check(!result.renamed, "a refused import reports a rename");
        Check(fuzz::AllRows(store) == allBefore, "a refused import changed the store");
        return 0;
    }
    Check(result.name == "Imported", "the name does not come from the file name");
    Check(OutsideTarget(store) == outsideBefore, "the import changed more than its profile");

    // What was stored goes out and comes back unchanged.
    const std::string first = Exported(db, kTarget, lighting);
    const std::filesystem::path again = fuzz::WorkDir() / "Imported.xml";
    Check(fuzz::WriteText(again, first), "cannot write the export");
    const auto second = exchange::ImportProfileFile(db, kTarget + 1, lighting, again);
    Check(second.status == ProfileImportStatus::kImported, "an exported profile did not import");
    Check(Exported(db, kTarget + 1, lighting) == first, "export and import differ");
    return 0;
}
