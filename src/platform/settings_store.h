#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pointrix {

// Names of the per-product values.
inline constexpr std::string_view kSettingLanguage = "LCID";
inline constexpr std::string_view kSettingDeviceType = "DeviceType";
inline constexpr std::string_view kSettingExitMode = "exit_mode";
inline constexpr std::string_view kSettingAutorunMinimize = "autorun_minimize";

// The per-product values (language, last model, exit mode, options) in one
// INI file, <folder>/settings.ini, section [settings], one "name=value" line
// each, numbers as decimal text. Every write replaces the file atomically
// (temporary file, fsync, rename), so a crash or a full disk leaves either
// the old or the new file, never a torn one.
class SettingsStore {
  public:
    enum class ReadStatus {
        Value,        // the value exists (it may be empty)
        Missing,      // no file, or no such value in it
        Unavailable,  // the file exists but cannot be read
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string value;
    };

    SettingsStore() = default;
    explicit SettingsStore(std::filesystem::path folder);
    // The store of the product with this caption; an override folder wins.
    static SettingsStore ForProduct(std::string_view caption,
                                    const std::filesystem::path& folderOverride = {});

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path FilePath() const { return folder_ / "settings.ini"; }

    ReadResult Read(std::string_view name) const;
    std::optional<std::string> ReadText(std::string_view name) const;
    // Writes one value; false (and nothing changed) when the file cannot be
    // read or replaced, or the name or value cannot be kept in the format.
    bool WriteText(std::string_view name, std::string_view value);
    bool WriteInt(std::string_view name, int64_t value);
    bool Remove(std::string_view name);

    // Option read: the value by decimal conversion; 0 when there is no file,
    // no value, an empty or non-numeric one. A missing folder is created.
    int32_t ReadInt(std::string_view name);

    // "LCID": 0 when there is no value (the folder is created) or it is
    // empty; kFallbackLanguage when the file cannot be read (or is too big),
    // or no folder exists and none can be created.
    static constexpr int32_t kFallbackLanguage = 1033;
    int32_t ReadLanguage();
    // The same from a Read(kSettingLanguage) already made.
    int32_t ReadLanguage(const ReadResult& stored);
    bool WriteLanguage(int32_t lcid) { return WriteInt(kSettingLanguage, lcid); }
    // "DeviceType": 0 when it cannot be read.
    int32_t ReadDeviceType() const;
    bool WriteDeviceType(int32_t deviceType) { return WriteInt(kSettingDeviceType, deviceType); }

  private:
    std::filesystem::path folder_;
};

}  // namespace pointrix
