#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/connection_mode.h"

namespace pugi {
class xml_document;
}

namespace pointrix {

// The model number of a mouse whose model identifier is shorter than four
// characters; such a catalog entry matches any identity reply.
inline constexpr int32_t kShortIdModelNumber = 101;

// One connection mode of a model (one `mode` element).
struct ConnectionEntry {
    std::string modelName;
    int32_t modelNumber = 0;      // device_type
    std::string deviceAttr;       // base name of the description file and database
    std::filesystem::path image;  // <product dir>/device/<image>
    ConnectionMode mode = ConnectionMode::kCable;
    uint32_t vid = 0;
    uint32_t pid = 0;
    std::string devId;  // model identifier the mouse reports
    std::string desc;
    std::string hidInterface;
};

// One supported model (one `mouse` element), with the fields of the last
// `mode` read for it.
struct DeviceModel {
    std::string name;
    int32_t modelNumber = 0;
    std::string deviceAttr;
    std::filesystem::path image;
    ConnectionMode mode = ConnectionMode::kCable;
    uint32_t vid = 0;
    uint32_t pid = 0;
    std::string devId;
    std::string desc;
    std::string hidInterface;
};

// What the device registry needs of each connection entry, in catalog order.
struct SupportedModel {
    uint32_t vid = 0;
    uint32_t pid = 0;
    std::string name;  // kept empty, as the registry never shows it
    int32_t modelNumber = 0;
    ConnectionMode mode = ConnectionMode::kCable;
    std::string devId;
};

// `software` of the product configuration; each address is optional.
struct SoftwareInfo {
    std::string caption;
    std::string version;
    bool versionSet = false;  // a `software` element was read
    std::string website;
    std::string feedback;
    std::string qa;
    std::string store;
    std::string upgrade;
    std::string copyright;
};

// The supported models of the product configuration file "config.xml".
class DeviceCatalog {
  public:
    // Clears the catalog and loads <productDir>/config.xml. On a missing or
    // malformed file (or one without a `config` root) the catalog stays empty,
    // one trace line says why, and the result is false.
    bool Load(const std::filesystem::path& productDir);
    // Same, from a given file; images are resolved against productDir.
    bool LoadFile(const std::filesystem::path& configFile, const std::filesystem::path& productDir);
    // Same, from the file already parsed (a run that also needs its start-up
    // part reads it once); configFile names it in the trace.
    bool LoadDocument(const pugi::xml_document& config, const std::filesystem::path& configFile,
                      const std::filesystem::path& productDir);
    void Clear();

    const std::vector<DeviceModel>& Models() const { return models_; }
    const std::vector<ConnectionEntry>& Connections() const { return connections_; }
    const SoftwareInfo& Software() const { return software_; }
    bool Empty() const { return models_.empty(); }

    // The first model in file order with this model number, or nullptr.
    const DeviceModel* FindModel(int32_t modelNumber) const;
    // The first model with this description base name (exact), or nullptr.
    const DeviceModel* FindModelByAttr(std::string_view deviceAttr) const;
    // By base name first, then, when the text is a decimal number, by model number.
    const DeviceModel* FindModelByAttrOrNumber(std::string_view text) const;
    // Connection entries of one model of Models(), in file order.
    std::vector<const ConnectionEntry*> ConnectionsOf(const DeviceModel& model) const;

    // The registry's supported-model list: one record per connection entry.
    std::vector<SupportedModel> SupportedModels() const;

  private:
    std::vector<DeviceModel> models_;
    std::vector<ConnectionEntry> connections_;
    std::vector<std::size_t> connectionOwner_;  // index into models_ per entry
    SoftwareInfo software_;
};

// The short read at process start: languages and caption.
struct StartupProductInfo {
    bool loaded = false;
    std::vector<int32_t> languages;  // the supported set, in file order
    int32_t defaultLanguage = 0;     // 0 when not given
    std::string caption;             // empty when not given
};
StartupProductInfo ReadStartupProductInfo(const std::filesystem::path& productDir);
// The same from config.xml already parsed (an empty document: not loaded).
StartupProductInfo ReadStartupProductInfo(const pugi::xml_document& config);

std::filesystem::path ConfigFilePath(const std::filesystem::path& productDir);

// "1209" style: four lower-case hexadecimal digits (more when the value needs them).
std::string FormatUsbId(uint32_t id);

}  // namespace pointrix
