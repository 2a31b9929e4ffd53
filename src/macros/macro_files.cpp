/*
 * Turns stored macros into XML documents and XML files back into new stored macros. Two layouts
 * share the root element "macro": a single macro has macroinfo and macroitems below it, a
 * collection has one macro_item per macro with the events in record_item. The same helpers write
 * and read the attributes of both, so an attribute renamed on the writing side must be renamed on
 * the reading side too. An import first passes LoadMacroRoot, then adds to a MacroBatch, and its
 * result counts only once Finish has succeeded.
 */
#include "macro_files.h"

#include <map>
#include <string>

#include "store/macro_batch.h"

namespace pointrix::macros {

namespace {

using exchange::AttributeInt;
using exchange::AttributeText;
using exchange::SiblingSearch;
using store::Macro;
using store::MacroEvent;
using store::SettingsDatabase;

void SetInt(pugi::xml_node node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

// The name comes in apart from the macro because a single export writes the name the list shows,
// while a collection writes the stored one.
void WriteMacroAttributes(pugi::xml_node node, std::string_view name, const Macro& macro) {
    node.append_attribute("macro_name").set_value(std::string(name).c_str());
    SetInt(node, "macro_type", macro.play_type);
    SetInt(node, "play_times", macro.play_times);
    SetInt(node, "delay_type", macro.delay_type);
    SetInt(node, "delay_time", macro.delay_time);
}

void WriteEvents(pugi::xml_node parent, const std::vector<MacroEvent>& events) {
    for (const MacroEvent& event : events) {
        pugi::xml_node item = parent.append_child("item");
        item.append_attribute("desc").set_value(event.desc.c_str());
        SetInt(item, "index", event.record_index);
        SetInt(item, "type", event.type);
        SetInt(item, "value", event.value);
        // The attribute called timestamp carries the event's delay_time; ReadEvents puts it back
        // into the same field.
        SetInt(item, "timestamp", event.delay_time);
    }
}

Macro ReadMacroAttributes(const pugi::xml_node& node) {
    Macro macro;
    macro.name = AttributeText(node, "macro_name");
    macro.play_type = AttributeInt(node, "macro_type");
    macro.play_times = AttributeInt(node, "play_times");
    macro.delay_type = AttributeInt(node, "delay_type");
    macro.delay_time = AttributeInt(node, "delay_time");
    return macro;
}

// A null parent gives no events, so a macro_item written without a record_item is read as a macro
// with an empty event list.
std::vector<MacroEvent> ReadEvents(const pugi::xml_node& parent) {
    std::vector<MacroEvent> events;
    if (!parent) {
        return events;
    }
    for (pugi::xml_node item : parent.children("item")) {
        MacroEvent event;
        event.type = AttributeInt(item, "type");
        event.record_index = AttributeInt(item, "index");
        event.desc = AttributeText(item, "desc");
        event.value = AttributeInt(item, "value");
        event.delay_time = AttributeInt(item, "timestamp");
        events.push_back(std::move(event));
    }
    return events;
}

// Sets the status only on failure. After true the caller must still set it, since it stands at
// kNotLoaded by default. The root is a handle into the document, so the document has to outlive
// it.
bool LoadMacroRoot(const std::filesystem::path& file, pugi::xml_document& document,
                   MacroImportResult& result, pugi::xml_node& root) {
    result.load = LoadXmlFile(file, document, exchange::kExchangeXmlRules);
    if (result.load != XmlLoadStatus::kOk) {
        result.status = MacroImportStatus::kNotLoaded;
        return false;
    }
    root = SiblingSearch(document).Next("macro");
    if (!root) {
        result.status = MacroImportStatus::kWrongRoot;
        return false;
    }
    return true;
}

}  // namespace

bool BuildSingleMacroDocument(const SettingsDatabase& db, int macroId, std::string_view shownName,
                              pugi::xml_document& document) {
    // Cleared before the lookup, so an unknown macro id leaves an empty document and not the
    // earlier content.
    document.reset();
    Macro macro;
    if (!db.GetMacro(macroId, macro)) {
        return false;
    }
    std::vector<MacroEvent> events;
    db.LoadMacroEvents(macroId, events);
    pugi::xml_node root = document.append_child("macro");
    WriteMacroAttributes(root.append_child("macroinfo"), shownName, macro);
    WriteEvents(root.append_child("macroitems"), events);
    return true;
}

pugi::xml_document BuildMacroCollectionDocument(const SettingsDatabase& db) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("macro");
    std::vector<Macro> macros;
    db.LoadMacros(macros);
    // All events are loaded in one call and looked up by macro id, instead of one load per macro.
    const std::map<int, std::vector<MacroEvent>> events = db.LoadAllMacroEvents();
    for (const Macro& macro : macros) {
        pugi::xml_node node = root.append_child("macro_item");
        WriteMacroAttributes(node, macro.name, macro);
        // A macro that is not in the map gets no record_item element at all.
        if (const auto found = events.find(macro.macro_id); found != events.end()) {
            WriteEvents(node.append_child("record_item"), found->second);
        }
    }
    return document;
}

bool ExportSingleMacroFile(const SettingsDatabase& db, int macroId, std::string_view shownName,
                           const std::filesystem::path& file) {
    pugi::xml_document document;
    // The save runs only after the document was built, so an unknown macro id does not touch an
    // existing file.
    return BuildSingleMacroDocument(db, macroId, shownName, document) &&
           exchange::SaveXmlFile(document, file);
}

bool ExportMacroCollectionFile(const SettingsDatabase& db, const std::filesystem::path& file) {
    return exchange::SaveXmlFile(BuildMacroCollectionDocument(db), file);
}

namespace {

void ImportSingle(SettingsDatabase& db, const pugi::xml_node& root, MacroImportResult& result) {
    SiblingSearch search(root);
    Macro macro = ReadMacroAttributes(search.Next("macroinfo"));
    // The same search serves both elements, asked for in the order in which the export writes
    // them.
    const std::vector<MacroEvent> events = ReadEvents(search.Next("macroitems"));
    store::MacroBatch batch(db);
    macro.macro_id = batch.Add(macro, events);
    // Finish stands on the left so that it runs even when Add gave 0; either failure is reported
    // as nothing stored.
    if (!batch.Finish() || macro.macro_id == 0) {
        result.status = MacroImportStatus::kStoreFailed;
        return;
    }
    result.created.push_back(std::move(macro));
    result.status = MacroImportStatus::kImported;
}

// A macro the store refuses is counted and the loop goes on, so one refusal does not cost the rest
// of the file.
void ImportCollection(SettingsDatabase& db, const pugi::xml_node& root, MacroImportResult& result) {
    SiblingSearch search(root);
    store::MacroBatch batch(db);
    for (pugi::xml_node node = search.Next("macro_item"); node; node = search.Next("macro_item")) {
        Macro macro = ReadMacroAttributes(node);
        const std::vector<MacroEvent> events = ReadEvents(SiblingSearch(node).Next("record_item"));
        macro.macro_id = batch.Add(macro, events);
        if (macro.macro_id == 0) {
            ++result.failed;
            continue;
        }
        result.created.push_back(std::move(macro));
    }
    if (!batch.Finish()) {
        // The one commit failed: none of the file's macros is stored.
        result.failed += static_cast<int>(result.created.size());
        result.created.clear();
    }
    // With three macros of which the second is refused, failed is 1 and created holds two, which
    // gives kPartlyImported. If the commit then fails as well, failed becomes 1 + 2 = 3 and
    // created is empty, which gives kStoreFailed.
    if (result.failed == 0) {
        result.status = MacroImportStatus::kImported;
    } else {
        result.status = result.created.empty() ? MacroImportStatus::kStoreFailed
                                               : MacroImportStatus::kPartlyImported;
    }
}

}  // namespace

MacroImportResult ImportSingleMacroFile(SettingsDatabase& db, const std::filesystem::path& file) {
    MacroImportResult result;
    pugi::xml_document document;
    pugi::xml_node root;
    if (LoadMacroRoot(file, document, result, root)) {
        ImportSingle(db, root, result);
    }
    return result;
}

MacroImportResult ImportMacroCollectionFile(SettingsDatabase& db,
                                            const std::filesystem::path& file) {
    MacroImportResult result;
    pugi::xml_document document;
    pugi::xml_node root;
    if (LoadMacroRoot(file, document, result, root)) {
        ImportCollection(db, root, result);
    }
    return result;
}

MacroImportResult ImportMacroFile(SettingsDatabase& db, const std::filesystem::path& file) {
    MacroImportResult result;
    pugi::xml_document document;
    pugi::xml_node root;
    if (!LoadMacroRoot(file, document, result, root)) {
        return result;
    }
    // One macro_item directly under the root is enough to choose the collection form.
    if (root.child("macro_item")) {
        ImportCollection(db, root, result);
    } else {
        ImportSingle(db, root, result);
    }
    return result;
}

const char* MacroImportStatusText(const MacroImportResult& result) {
    switch (result.status) {
        case MacroImportStatus::kImported:
            return "imported";
        case MacroImportStatus::kNotLoaded:
            return XmlLoadStatusText(result.load);
        case MacroImportStatus::kWrongRoot:
            return "the file is not a macro file (its root element is not \"macro\")";
        case MacroImportStatus::kStoreFailed:
            return "the settings store refused the macro; nothing was imported";
        case MacroImportStatus::kPartlyImported:
            return "the settings store refused some macros; the others were imported";
    }
    // Reached only when the status holds a value outside the enum; a new status needs its own case
    // above.
    return "unknown error";
}

}  // namespace pointrix::macros
