/*
 * Turns the product configuration XML into in-memory lists of mouse models and of the connections
 * through which each one is reached. Loading runs from a path to a parsed document to
 * LoadDocument, which fills both lists and the software addresses in one pass. An index list
 * parallel to the connections ties each entry back to its model, and the finders scan the models
 * in file order. A separate, smaller read takes just the language and caption settings and does
 * not touch a catalog.
 */
#include "app/device_catalog.h"

#include <cstdio>

#include <pugixml.hpp>

#include "app/xml_file.h"
#include "platform/number_text.h"
#include "platform/trace.h"

namespace pointrix {

std::filesystem::path ConfigFilePath(const std::filesystem::path& productDir) {
    return productDir / "config.xml";
}

// The longest result is eight digits plus the terminator, which fits the buffer. For example 0x1a
// gives "001a" and 0x12345 gives "12345".
std::string FormatUsbId(uint32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04x", id);
    return buf;
}

// connections_ and connectionOwner_ must stay the same length, so they are emptied together.
// Pointers handed out earlier by the finders are invalid after this.
void DeviceCatalog::Clear() {
    models_.clear();
    connections_.clear();
    connectionOwner_.clear();
    software_ = SoftwareInfo{};
}

bool DeviceCatalog::Load(const std::filesystem::path& productDir) {
    return LoadFile(ConfigFilePath(productDir), productDir);
}

bool DeviceCatalog::LoadFile(const std::filesystem::path& configFile,
                             const std::filesystem::path& productDir) {
    // Cleared before parsing, so a file that fails to load cannot leave the previous catalog in
    // place.
    Clear();
    pugi::xml_document doc;
    if (!LoadProductXmlFile(configFile, doc, "product configuration")) {
        return false;
    }
    return LoadDocument(doc, configFile, productDir);
}

bool DeviceCatalog::LoadDocument(const pugi::xml_document& config,
                                 const std::filesystem::path& configFile,
                                 const std::filesystem::path& productDir) {
    // Needed here too, because callers may come in directly with a parsed document; otherwise new
    // models would be appended to old ones.
    Clear();
    const pugi::xml_node root = config.child("config");
    if (!root) {
        Trace(TraceLevel::Warning,
              "product configuration " + configFile.string() + " has no config element");
        return false;
    }
    const std::filesystem::path deviceDir = productDir / "device";
    const pugi::xml_node device = root.child("device");
    for (pugi::xml_node mouse = device.child("mouse"); mouse; mouse = mouse.next_sibling("mouse")) {
        DeviceModel model;
        model.name = mouse.attribute("name").as_string();
        model.modelNumber = ParseDecimal(mouse.attribute("device_type").as_string());
        model.deviceAttr = mouse.attribute("device_attr").as_string();
        // Without an image attribute this is the device folder path itself, since pugixml reads an
        // absent attribute as empty text.
        model.image = deviceDir / mouse.attribute("image").as_string();
        // Taken before the push, so it is the index the new model is about to get. A mouse without
        // mode elements still becomes a model, with default connection fields and no connection
        // entries.
        const std::size_t owner = models_.size();
        models_.push_back(model);
        for (pugi::xml_node mode = mouse.child("mode"); mode; mode = mode.next_sibling("mode")) {
            ConnectionEntry entry;
            entry.modelName = model.name;
            entry.modelNumber = model.modelNumber;
            entry.deviceAttr = model.deviceAttr;
            entry.image = model.image;
            entry.mode =
                static_cast<ConnectionMode>(ParseDecimal(mode.attribute("value").as_string()));
            entry.desc = mode.attribute("desc").as_string();
            entry.vid = ParseHex(mode.attribute("vid").as_string());
            entry.pid = ParseHex(mode.attribute("pid").as_string());
            entry.devId = mode.attribute("dev_id").as_string();
            entry.hidInterface = mode.attribute("hid_interface").as_string();
            // Each mode overwrites the model's connection fields. A mouse with modes 0 and 1, in
            // that order, yields two connection entries and a model whose mode is 1.
            DeviceModel& m = models_[owner];
            m.mode = entry.mode;
            m.vid = entry.vid;
            m.pid = entry.pid;
            m.devId = entry.devId;
            m.desc = entry.desc;
            m.hidInterface = entry.hidInterface;
            connections_.push_back(std::move(entry));
            // Pushed in step with connections_. An index is stored rather than a pointer because
            // models_ may reallocate as later mice are added.
            connectionOwner_.push_back(owner);
        }
    }
    const pugi::xml_node software = root.child("software");
    if (software) {
        software_.caption = software.attribute("caption").as_string();
        software_.version = software.attribute("version").as_string();
        software_.versionSet = true;
        // Looked up in this order, each after the previous one found.
        pugi::xml_node cursor;
        // Pairs each element name with the member that receives its url. The row order matters,
        // because the search position moves forward along it.
        const std::pair<const char*, std::string SoftwareInfo::*> addresses[] = {
            {"website", &SoftwareInfo::website}, {"feedback", &SoftwareInfo::feedback},
            {"qa", &SoftwareInfo::qa},           {"store", &SoftwareInfo::store},
            {"upgrade", &SoftwareInfo::upgrade},
        };
        for (const auto& [name, field] : addresses) {
            if (pugi::xml_node n = NextChild(software, cursor, name)) {
                software_.*field = n.attribute("url").as_string();
                // Moves on a hit only, so a missing feedback element leaves the search for qa
                // starting from website.
                cursor = n;
            }
        }
        if (pugi::xml_node n = NextChild(software, cursor, "copyright")) {
            software_.copyright = n.attribute("info").as_string();
        }
    }
    return true;
}

// The pointer refers into models_ and stays valid until the catalog is cleared or loaded again.
const DeviceModel* DeviceCatalog::FindModel(int32_t modelNumber) const {
    for (const auto& m : models_) {
        if (m.modelNumber == modelNumber) {
            return &m;
        }
    }
    return nullptr;
}

const DeviceModel* DeviceCatalog::FindModelByAttr(std::string_view deviceAttr) const {
    for (const auto& m : models_) {
        if (m.deviceAttr == deviceAttr) {
            return &m;
        }
    }
    return nullptr;
}

const DeviceModel* DeviceCatalog::FindModelByAttrOrNumber(std::string_view text) const {
    // A model without device_attr is stored with an empty base name, which empty text would
    // otherwise match.
    if (text.empty()) {
        return nullptr;
    }
    // The base name wins: if one model has the base name "101" and another the number 101, the
    // text "101" selects the first.
    if (const DeviceModel* m = FindModelByAttr(text)) {
        return m;
    }
    int32_t number = 0;
    if (ParseStrictInt(text, number)) {
        return FindModel(number);
    }
    return nullptr;
}

std::vector<const ConnectionEntry*> DeviceCatalog::ConnectionsOf(const DeviceModel& model) const {
    std::vector<const ConnectionEntry*> out;
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        // Compares addresses, not contents, so two models with equal fields stay apart. The
        // argument must be an element of Models(); a copy matches nothing.
        if (&models_[connectionOwner_[i]] == &model) {
            out.push_back(&connections_[i]);
        }
    }
    return out;
}

std::vector<SupportedModel> DeviceCatalog::SupportedModels() const {
    std::vector<SupportedModel> out;
    out.reserve(connections_.size());
    for (const auto& c : connections_) {
        // Built in the order of connections_, so record i here describes Connections()[i].
        out.push_back(SupportedModel{c.vid, c.pid, std::string(), c.modelNumber, c.mode, c.devId});
    }
    return out;
}

StartupProductInfo ReadStartupProductInfo(const std::filesystem::path& productDir) {
    pugi::xml_document doc;
    if (!LoadProductXmlFile(ConfigFilePath(productDir), doc, "product configuration")) {
        return {};
    }
    return ReadStartupProductInfo(doc);
}

StartupProductInfo ReadStartupProductInfo(const pugi::xml_document& config) {
    StartupProductInfo info;
    const pugi::xml_node root = config.child("config");
    if (!root) {
        return info;
    }
    // Set as soon as the root exists. Missing language or software elements still count as loaded,
    // because pugixml's null nodes read as empty text and have no children.
    info.loaded = true;
    const pugi::xml_node languages = root.child("language.info");
    info.defaultLanguage = ParseDecimal(languages.attribute("default_lan").as_string());
    for (pugi::xml_node lan = languages.child("lan"); lan; lan = lan.next_sibling("lan")) {
        info.languages.push_back(ParseDecimal(lan.attribute("value").as_string()));
    }
    info.caption = root.child("software").attribute("caption").as_string();
    return info;
}

}  // namespace pointrix
