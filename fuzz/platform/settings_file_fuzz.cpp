// Any settings file: reading never fails hard, and writing one value either replaces the file
// keeping every other value as it read before, or changes no byte of it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "platform/file_read.h"
#include "platform/settings_store.h"

using namespace pointrix;
using fuzz::Check;

// Reads the other settings from the raw input, writes the language once, then compares what the
// file holds now with what was read before.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = fuzz::WorkDir() / "settings";
    std::filesystem::create_directories(folder);
    SettingsStore store(folder);
    const std::string_view bytes = fuzz::AsText(data, size);
    Check(fuzz::WriteText(store.FilePath(), bytes), "cannot write the input");

    // The language is missing from this list because it is the value written below.
    const std::string_view others[] = {kSettingDeviceType, kSettingExitMode,
                                       kSettingAutorunMinimize, "Custom"};
    std::vector<SettingsStore::ReadResult> before;
    for (const auto name : others) {
        before.push_back(store.Read(name));
        static_cast<void>(store.ReadInt(name));
    }
    // The results depend on the input and are dropped; these calls only have to return.
    static_cast<void>(store.ReadLanguage());
    static_cast<void>(store.ReadDeviceType());

    // After a refused write the file must still equal the input byte for byte, not just read the
    // same.
    if (!store.WriteInt(kSettingLanguage, 1033)) {
        Check(ReadFileCapped(store.FilePath()).bytes == bytes, "a refused write changed the file");
        return 0;
    }
    const auto language = store.Read(kSettingLanguage);
    Check(language.status == SettingsStore::ReadStatus::Value && language.value == "1033",
          "a written value does not read back");
    // before[i] belongs to others[i]. The status is compared too, so a name that had no value
    // before must not gain one.
    for (std::size_t i = 0; i < std::size(others); ++i) {
        const auto after = store.Read(others[i]);
        Check(after.status == before[i].status && after.value == before[i].value,
              "writing one value changed another");
    }
    return 0;
}
