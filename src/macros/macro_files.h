#pragma once

#include <pugixml.hpp>

#include <filesystem>
#include <string_view>
#include <vector>

#include "exchange/xml_file.h"
#include "store/settings_database.h"

namespace pointrix::macros {

// `SingleMacroFile`: one macro under the name the macro list shows for it.
// False when the macro does not exist or the file could not be written (an
// existing file then keeps its content).
bool ExportSingleMacroFile(const store::SettingsDatabase& db, int macroId,
                           std::string_view shownName, const std::filesystem::path& file);
// `MacroCollectionFile`: every stored macro under its stored name.
bool ExportMacroCollectionFile(const store::SettingsDatabase& db,
                               const std::filesystem::path& file);

bool BuildSingleMacroDocument(const store::SettingsDatabase& db, int macroId,
                              std::string_view shownName, pugi::xml_document& document);
pugi::xml_document BuildMacroCollectionDocument(const store::SettingsDatabase& db);

enum class MacroImportStatus {
    kImported,
    kNotLoaded,       // see `load`
    kWrongRoot,       // no "macro" root element
    kStoreFailed,     // nothing stored
    kPartlyImported,  // a collection of which some macros could not be stored
};

struct MacroImportResult {
    MacroImportStatus status = MacroImportStatus::kNotLoaded;
    XmlLoadStatus load = XmlLoadStatus::kOk;
    std::vector<store::Macro> created;  // in file order, with their new ids
    int failed = 0;                     // macros of a collection that were skipped
};

// A file is stored as one transaction with each macro and its events in a
// savepoint of its own, so a failure leaves no half macro and the other
// macros of a collection stay. An imported macro is new: files never replace
// stored macros.
MacroImportResult ImportSingleMacroFile(store::SettingsDatabase& db,
                                        const std::filesystem::path& file);
MacroImportResult ImportMacroCollectionFile(store::SettingsDatabase& db,
                                            const std::filesystem::path& file);

// Either form: a root holding `macro_item` elements is read as a collection,
// any other as one macro.
MacroImportResult ImportMacroFile(store::SettingsDatabase& db, const std::filesystem::path& file);

const char* MacroImportStatusText(const MacroImportResult& result);

}  // namespace pointrix::macros
