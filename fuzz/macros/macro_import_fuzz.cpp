// Any macro file, imported as a single macro and as a collection into a real store: a refused
// import leaves every row as it was; an accepted one only adds whole macros (never half of
// one, never touching stored macros), and an imported macro exports and imports unchanged.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_store.h"
#include "fuzz_support.h"
#include "macros/macro_files.h"

using namespace pointrix;
using fuzz::Check;
using macros::MacroImportResult;
using macros::MacroImportStatus;

namespace {

// Rows an import may not touch: six whole tables, plus the macros and steps with ids up to 2,
// which are the fixture's two macros. Rows with higher ids come from an import and are left out,
// so an accepted import must give the same text before and after. The rowid order keeps that text
// comparable.
std::string OutsideNewMacros(const std::filesystem::path& file) {
    std::vector<std::string> queries;
    for (const char* table : {"t_configdata", "t_key_macro_data", "t_light_data", "t_profile_data",
                              "t_key_otherdata", "t_key_light_data"}) {
        queries.push_back(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
    }
    queries.push_back("SELECT * FROM t_macro_data WHERE macro_id <= 2 ORDER BY rowid");
    queries.push_back("SELECT * FROM t_macrorecord WHERE macro_id <= 2 ORDER BY rowid");
    return fuzz::QueryRows(file, queries);
}

long long Count(const std::filesystem::path& file, const char* sql) {
    // A count comes back as "5|" and a "--" line, and stoll stops at the '|'. The leading "0"
    // gives it a digit to read even when no row came back, and the cut to 18 characters keeps a
    // long number within long long.
    return std::stoll("0" + fuzz::QueryRows(file, {sql}).substr(0, 18));
}

// One string per step, in the order loaded, so two macros compare with a plain ==. The macro id is
// left out because a macro and its re-imported copy differ in it.
std::vector<std::string> StoredEvents(const store::SettingsDatabase& db, int macroId) {
    std::vector<store::MacroEvent> events;
    db.LoadMacroEvents(macroId, events);
    std::vector<std::string> out;
    for (const auto& e : events) {
        out.push_back(std::to_string(e.type) + ":" + std::to_string(e.record_index) + ":" +
                      std::to_string(e.value) + ":" + std::to_string(e.delay_time) + ":" + e.desc);
    }
    return out;
}

// Holds for one import into a store that was just restored: call it before anything else is
// written, since the count below starts from the fixture's two macros. A refused import is held
// against allBefore, an accepted one against outsideBefore.
void CheckImport(store::SettingsDatabase& db, const MacroImportResult& result,
                 const std::string& allBefore, const std::string& outsideBefore) {
    const std::filesystem::path file = db.path();
    static_cast<void>(macros::MacroImportStatusText(result));
    // Any status not listed here, kPartlyImported included, goes through the checks for an
    // accepted import.
    const bool refused = result.status == MacroImportStatus::kNotLoaded ||
                         result.status == MacroImportStatus::kWrongRoot ||
                         result.status == MacroImportStatus::kStoreFailed;
    if (refused) {
        Check(result.created.empty(), "a refused import reports macros");
        Check(fuzz::AllRows(file) == allBefore, "a refused import changed the store");
        return;
    }
    // A query without rows gives just its "--" line, so this text means that no step lacks its
    // macro.
    Check(fuzz::QueryRows(file, {"SELECT record_id FROM t_macrorecord WHERE macro_id NOT IN "
                                 "(SELECT macro_id FROM t_macro_data)"}) == "--\n",
          "steps of a macro that was not stored");
    Check(OutsideNewMacros(file) == outsideBefore, "the import changed stored rows");
    // Three macros reported as created must make five rows here.
    Check(Count(file, "SELECT count(*) FROM t_macro_data") ==
              2 + static_cast<long long>(result.created.size()),
          "a macro stored but not reported, or reported but not stored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static store::SettingsDatabase db;
    const std::filesystem::path input = fuzz::WriteInput("macro.xml", data, size);

    // Has to come before the two static reads below: they run once, in the first input, and must
    // see the fixture before an import has changed it.
    fuzz::OpenFreshStore(db);
    // Both imports start from the same fixture, so its rows are read once.
    static const std::string all = fuzz::AllRows(db.path());
    static const std::string outside = OutsideNewMacros(db.path());
    const MacroImportResult single = macros::ImportSingleMacroFile(db, input);
    CheckImport(db, single, all, outside);
    Check(single.status != MacroImportStatus::kPartlyImported, "a single macro partly imported");
    // Round trip: the imported macro is exported, imported again next to itself, and the two
    // stored copies are compared.
    if (single.status == MacroImportStatus::kImported) {
        Check(single.created.size() == 1, "a single import made other than one macro");
        const store::Macro& made = single.created.front();
        const std::filesystem::path out = fuzz::WorkDir() / "exported.xml";
        Check(macros::ExportSingleMacroFile(db, made.macro_id, made.name, out),
              "an imported macro does not export");
        // This goes into the store that already holds the first import, so it now has four macros.
        // CheckImport would expect three and is not called for it.
        const MacroImportResult again = macros::ImportSingleMacroFile(db, out);
        Check(again.status == MacroImportStatus::kImported, "an exported macro does not import");
        store::Macro a;
        store::Macro b;
        Check(db.GetMacro(made.macro_id, a) && db.GetMacro(again.created.front().macro_id, b),
              "an imported macro is not stored");
        Check(a.name == b.name && a.play_type == b.play_type && a.play_times == b.play_times &&
                  a.delay_type == b.delay_type && a.delay_time == b.delay_time,
              "a macro's settings changed on the way out and back");
        Check(StoredEvents(db, a.macro_id) == StoredEvents(db, b.macro_id),
              "a macro's steps changed on the way out and back");
    }

    // Back to two macros, so that the collection's count and rows are measured from the same start
    // as the single import's.
    fuzz::OpenFreshStore(db);
    const MacroImportResult collection = macros::ImportMacroCollectionFile(db, input);
    CheckImport(db, collection, all, outside);
    return 0;
}
