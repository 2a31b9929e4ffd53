#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "store/settings_database.h"
#include "xml_file.h"

namespace pointrix::exchange {

struct ProfileExportRequest {
    int buttonsProfile = 0;  // the profile whose button rows are written
    int currentProfile = 0;  // lights, DPI stages and options come from this one
    std::string caption;     // written as the profile's name
    bool offersLighting = false;
};

// The profile document, written through a temp file beside `file`. False
// when the file could not be written; an existing file then keeps its content.
bool ExportProfileFile(const store::SettingsDatabase& db, const ProfileExportRequest& request,
                       const std::filesystem::path& file);
pugi::xml_document BuildProfileDocument(const store::SettingsDatabase& db,
                                        const ProfileExportRequest& request);

enum class ProfileImportStatus {
    kImported,
    kNotLoaded,  // see `load`
    kWrongRoot,  // the root element is not "profile"
    kNoSuchProfile,
    kStoreFailed,  // the store refused a step; nothing of the import was kept
};

struct ProfileImportResult {
    ProfileImportStatus status = ProfileImportStatus::kNotLoaded;
    XmlLoadStatus load = XmlLoadStatus::kOk;
    std::string name;      // the name taken from the file's name
    bool renamed = false;  // false for an empty name, which the store refuses
};

// Reads a profile file into `profile`: renamed after the file, its buttons
// reset, then the sections found applied, all in one transaction. `prepare`,
// when given, runs first in that transaction once the root is accepted (a
// false result undoes everything). The caller then sends the whole profile
// to the mouse.
ProfileImportResult ImportProfileFile(store::SettingsDatabase& db, int profile, bool offersLighting,
                                      const std::filesystem::path& file,
                                      const std::function<bool()>& prepare = {});

// The file's name without its folder and its last four characters.
std::string ProfileNameFromFile(const std::filesystem::path& file);

const char* ProfileImportStatusText(const ProfileImportResult& result);

}  // namespace pointrix::exchange
