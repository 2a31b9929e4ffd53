/*
 * Turns the settings of a profile into an XML document and applies such a document to a stored
 * profile. Both directions use the same key tables and name helpers, so what the export writes is
 * what the import looks for. An import first loads the file and checks its root and the target
 * profile, then makes its changes in one transaction that a single refusal ends. Sections missing
 * from the file leave the stored settings alone, except the buttons, which are cleared before the
 * file's rows are read.
 */
#include "profile_file.h"

#include <array>
#include <vector>

namespace pointrix::exchange {

namespace {

using store::ButtonAssignment;
using store::LightSetting;
using store::SettingsDatabase;

// The file counts stages from 1 and the store from 0, so "DPI1" to "DPI6" go with groups 0 to 5.
constexpr int kDpiStagesInFile = 6;

// Each string is both the key in the store and the element name under "Mouse". Changing one would
// lose that option from existing files and look up another key in the store.
constexpr std::array<const char*, 9> kOptionKeys = {
    "button_respondtime", "report_rate", "sensor_flag", "liftoff_height",  "scroll_flag",
    "e-sports_flag",      "sleep_light", "move_wakeup", "move_closelight",
};

// Store keys that are also the attribute names of "Mouse_DPI".
constexpr std::array<const char*, 3> kDpiKeys = {"dpi_flag", "dpi_index", "dpi_count"};

// Takes the store's stage number: stage 2 gives "dpi_group2_value", which the file holds under
// "DPI3".
std::string DpiValueKey(int stage) {
    return "dpi_group" + std::to_string(stage) + "_value";
}
std::string DpiColourKey(int stage) {
    return "dpi_group" + std::to_string(stage) + "_rgb";
}
// Slots count from 0 and attributes from 1, so slot 0 is "color_value1".
std::string ColourAttribute(int slot) {
    return "color_value" + std::to_string(slot + 1);
}

// The result of the lookup is not passed on: a key for which the store fills in nothing is
// exported as an empty string.
std::string Config(const SettingsDatabase& db, int profile, const std::string& key) {
    std::string value;
    db.GetConfigValue(profile, key, value);
    return value;
}

void SetInt(pugi::xml_node node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

// The layer is not written, and ReadButtons puts each row into layer 0.
void WriteButtons(const SettingsDatabase& db, int profile, pugi::xml_node info) {
    pugi::xml_node keys = info.append_child("keyitems");
    std::vector<ButtonAssignment> rows;
    db.LoadButtonAssignments(profile, rows);
    for (const ButtonAssignment& row : rows) {
        pugi::xml_node item = keys.append_child("item");
        SetInt(item, "key_code", row.key_code);
        SetInt(item, "macro_type", row.macro_type);
        SetInt(item, "macro_value", row.macro_value);
        SetInt(item, "macro_value2", row.macro_value2);
        SetInt(item, "macro_value3", row.macro_value3);
        item.append_attribute("macro_desc").set_value(row.macro_desc.c_str());
    }
}

void WriteLights(const SettingsDatabase& db, int profile, pugi::xml_node info) {
    pugi::xml_node lights = info.append_child("Lightitems");
    // The active mode is an attribute of the section itself, apart from the rows, and ReadLights
    // applies it before them.
    SetInt(lights, "lightmode", db.GetActiveLightMode(profile));
    std::vector<LightSetting> rows;
    db.LoadLights(profile, rows);
    for (const LightSetting& row : rows) {
        pugi::xml_node item = lights.append_child("item");
        SetInt(item, "light_mode", row.mode);
        SetInt(item, "brightness", row.brightness);
        SetInt(item, "speed", row.speed);
        SetInt(item, "direction", row.direction);
        SetInt(item, "colorful", row.colorful);
        SetInt(item, "colorindex", row.colorindex);
        for (int slot = 0; slot < store::kLightColourSlots; ++slot) {
            SetInt(item, ColourAttribute(slot).c_str(), row.color_value[slot]);
        }
    }
}

void WriteDpi(const SettingsDatabase& db, int profile, pugi::xml_node info) {
    pugi::xml_node dpi = info.append_child("Mouse_DPI");
    for (const char* key : kDpiKeys) {
        dpi.append_attribute(key).set_value(Config(db, profile, key).c_str());
    }
    for (int n = 1; n <= kDpiStagesInFile; ++n) {
        pugi::xml_node stage = dpi.append_child(("DPI" + std::to_string(n)).c_str());
        stage.append_attribute("value").set_value(Config(db, profile, DpiValueKey(n - 1)).c_str());
        stage.append_attribute("color").set_value(Config(db, profile, DpiColourKey(n - 1)).c_str());
    }
}

void WriteOptions(const SettingsDatabase& db, int profile, pugi::xml_node info) {
    pugi::xml_node mouse = info.append_child("Mouse");
    for (const char* key : kOptionKeys) {
        mouse.append_child(key).append_attribute("value").set_value(
            Config(db, profile, key).c_str());
    }
}

// A button row as read back: layer 0, numbers of the attributes.
bool ReadButtons(SettingsDatabase& db, int profile, pugi::xml_node keys) {
    for (pugi::xml_node item : keys.children("item")) {
        ButtonAssignment row;
        row.profile = profile;
        row.fn_layer = 0;
        row.key_code = AttributeInt(item, "key_code");
        row.macro_type = AttributeInt(item, "macro_type");
        row.macro_value = AttributeInt(item, "macro_value");
        row.macro_value2 = AttributeInt(item, "macro_value2");
        row.macro_value3 = AttributeInt(item, "macro_value3");
        row.macro_desc = AttributeText(item, "macro_desc");
        // Only these two values decide whether a result above 0 is required. With 0 and 5 the row
        // must be stored or the import fails; with 0 and 0 it goes on, whatever the type or the
        // third value says.
        const bool storesRow = row.macro_value != 0 || row.macro_value2 != 0;
        // A row of two zero values only resets its button: 0 is its success.
        if (db.SaveButtonAssignment(row) <= 0 && storesRow) {
            return false;
        }
    }
    return true;
}

bool ReadLights(SettingsDatabase& db, int profile, pugi::xml_node lights) {
    if (!db.SetActiveLight(profile, AttributeInt(lights, "lightmode"))) {
        return false;
    }
    for (pugi::xml_node item : lights.children("item")) {
        const int mode = AttributeInt(item, "light_mode");
        LightSetting light;
        // The stored row is loaded first and then overwritten field by field, so anything in it
        // that the file does not carry survives the update.
        if (!db.GetLight(profile, mode, light)) {
            continue;  // the profile has no row for that mode
        }
        light.brightness = AttributeInt(item, "brightness");
        light.speed = AttributeInt(item, "speed");
        light.direction = AttributeInt(item, "direction");
        light.colorful = AttributeInt(item, "colorful");
        light.colorindex = AttributeInt(item, "colorindex");
        for (int slot = 0; slot < store::kLightColourSlots; ++slot) {
            light.color_value[slot] = AttributeInt(item, ColourAttribute(slot).c_str());
        }
        if (!db.UpdateLight(mode, light)) {
            return false;
        }
    }
    return true;
}

// The three general keys are set in any case, while a stage element that is missing leaves that
// stage's stored value and colour as they were.
bool ReadDpi(SettingsDatabase& db, int profile, pugi::xml_node dpi) {
    for (const char* key : kDpiKeys) {
        if (!db.SetConfigValue(profile, key, AttributeText(dpi, key))) {
            return false;
        }
    }
    SiblingSearch stages(dpi);
    for (int n = 1; n <= kDpiStagesInFile; ++n) {
        const pugi::xml_node stage = stages.Next(("DPI" + std::to_string(n)).c_str());
        if (!stage) {
            continue;
        }
        if (!db.SetConfigValue(profile, DpiValueKey(n - 1), AttributeText(stage, "value")) ||
            !db.SetConfigValue(profile, DpiColourKey(n - 1), AttributeText(stage, "color"))) {
            return false;
        }
    }
    return true;
}

bool ReadOptions(SettingsDatabase& db, int profile, pugi::xml_node mouse) {
    SiblingSearch options(mouse);
    for (const char* key : kOptionKeys) {
        const pugi::xml_node option = options.Next(key);
        // An option that the file lacks keeps its stored value; only a refused write stops the
        // import.
        if (option && !db.SetConfigValue(profile, key, AttributeText(option, "value"))) {
            return false;
        }
    }
    return true;
}

// Everything after the root was accepted; false when the store refused a step.
bool ApplyProfile(SettingsDatabase& db, int profile, bool offersLighting, pugi::xml_node root,
                  ProfileImportResult& result) {
    SiblingSearch top(root);
    const pugi::xml_node info = top.Next("profileinfo");
    // Sections placed directly under the root are accepted too when there is no "profileinfo"
    // element.
    const pugi::xml_node sections = info ? info : root;

    // The name comes from the file name and is empty when that has four characters or fewer; the
    // profile then keeps its name.
    if (!result.name.empty()) {
        if (!db.RenameProfile(profile, result.name)) {
            return false;
        }
        result.renamed = true;
    }
    // Done even when the file has no "keyitems". Without it, buttons that the file does not
    // mention would keep their old assignments among the imported ones.
    if (!db.DeleteButtonAssignments(profile)) {
        return false;
    }
    SiblingSearch search(sections);
    if (const pugi::xml_node keys = search.Next("keyitems");
        keys && !ReadButtons(db, profile, keys)) {
        return false;
    }
    // Without lighting the section is passed over even if the file has one, so the stored lights
    // stay.
    if (offersLighting) {
        if (const pugi::xml_node lights = search.Next("Lightitems");
            lights && !ReadLights(db, profile, lights)) {
            return false;
        }
    }
    if (const pugi::xml_node dpi = search.Next("Mouse_DPI"); dpi && !ReadDpi(db, profile, dpi)) {
        return false;
    }
    if (const pugi::xml_node mouse = search.Next("Mouse");
        mouse && !ReadOptions(db, profile, mouse)) {
        return false;
    }
    return true;
}

}  // namespace

// Buttons may come from another profile than the rest: they are read from buttonsProfile,
// everything else from currentProfile. The caption is stored as the name attribute, but an import
// does not read it and names the profile after the file.
pugi::xml_document BuildProfileDocument(const SettingsDatabase& db,
                                        const ProfileExportRequest& request) {
    pugi::xml_document document;
    pugi::xml_node info = document.append_child("profile").append_child("profileinfo");
    info.append_attribute("name").set_value(request.caption.c_str());
    WriteButtons(db, request.buttonsProfile, info);
    if (request.offersLighting) {
        WriteLights(db, request.currentProfile, info);
    }
    WriteDpi(db, request.currentProfile, info);
    WriteOptions(db, request.currentProfile, info);
    return document;
}

bool ExportProfileFile(const SettingsDatabase& db, const ProfileExportRequest& request,
                       const std::filesystem::path& file) {
    return SaveXmlFile(BuildProfileDocument(db, request), file);
}

// Drops the last four characters, whatever they are, to remove an ending such as ".xml":
// "Gaming.xml" gives "Gaming", and ".xml" gives an empty name.
std::string ProfileNameFromFile(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    // Characters, not bytes: step back over UTF-8 continuation bytes.
    for (int dropped = 0; dropped < 4 && !name.empty(); ++dropped) {
        std::size_t end = name.size() - 1;
        // Continuation bytes have the form 10xxxxxx. For the two bytes C3 A9 of one accented
        // letter, A9 is stepped over and C3 is not, so both are erased as one character.
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
            --end;
        }
        name.erase(end);
    }
    return name;
}

// The checks run from the file to the store and return before anything is written, each with its
// own status. The nodes passed on point into document, which therefore has to live until the
// transaction is over.
ProfileImportResult ImportProfileFile(SettingsDatabase& db, int profile, bool offersLighting,
                                      const std::filesystem::path& file,
                                      const std::function<bool()>& prepare) {
    ProfileImportResult result;
    pugi::xml_document document;
    result.load = LoadXmlFile(file, document, kExchangeXmlRules);
    if (result.load != XmlLoadStatus::kOk) {
        result.status = ProfileImportStatus::kNotLoaded;
        return result;
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "profile") {
        result.status = ProfileImportStatus::kWrongRoot;
        return result;
    }
    std::string stored;
    if (!db.GetProfileName(profile, stored)) {
        result.status = ProfileImportStatus::kNoSuchProfile;
        return result;
    }
    result.name = ProfileNameFromFile(file);
    const bool applied = db.RunInTransaction([&] {
        // An empty prepare counts as success. One that is given runs inside the transaction and
        // before the profile is touched, and false from it ends the import as a store failure.
        return (!prepare || prepare()) && ApplyProfile(db, profile, offersLighting, root, result);
    });
    if (!applied) {
        // The rename may have gone through before a later step failed. As the transaction did not
        // succeed, the flag must not report it.
        result.renamed = false;
        result.status = ProfileImportStatus::kStoreFailed;
        return result;
    }
    result.status = ProfileImportStatus::kImported;
    return result;
}

const char* ProfileImportStatusText(const ProfileImportResult& result) {
    switch (result.status) {
        case ProfileImportStatus::kImported:
            return "imported";
        case ProfileImportStatus::kNotLoaded:
            // Here the reason lies in the load status, so the text comes from there.
            return XmlLoadStatusText(result.load);
        case ProfileImportStatus::kWrongRoot:
            return "the file is not a profile file (its root element is not \"profile\")";
        case ProfileImportStatus::kNoSuchProfile:
            return "no such profile";
        case ProfileImportStatus::kStoreFailed:
            return "the settings store refused the import; the profile is unchanged";
    }
    return "unknown error";
}

}  // namespace pointrix::exchange
