// Any language file: every text a lookup returns is valid UTF-8 within the length limit, and a
// lookup through the file cache gives what parsing the bytes gives.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "localization/language_file.h"
#include "platform/text_units.h"

using namespace pointrix;
using fuzz::Check;

namespace {

void CheckText(const std::optional<std::string>& text) {
    if (text) {
        Check(Utf16Length(*text) <= kMaxLanguageTextUnits, "a text over the length limit");
        Check(SanitizeUtf8(*text) == *text, "a text that is not valid UTF-8");
    }
}

// As many fixed files as the lookup cache holds. Looked up in turn after each input, they push
// the input's entry out again, so every run frees what it allocated: otherwise libFuzzer takes
// each run for a leak and scans the whole heap after it, which costs more than the run.
const std::vector<std::filesystem::path>& FillerFiles() {
    static const std::vector<std::filesystem::path> files = [] {
        std::vector<std::filesystem::path> made;
        for (int i = 0; i < 4; ++i) {
            made.push_back(fuzz::WorkDir() / ("filler-" + std::to_string(i) + ".lan"));
            Check(fuzz::WriteText(made.back(), "[LAN]\n1=filler\n"), "cannot write a filler");
        }
        return made;
    }();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    const ProfileFile parsed = ProfileFile::Parse(bytes);

    // The keys the program asks for, and one key and section named by the input itself.
    const std::string_view tail = bytes.substr(bytes.size() > 8 ? bytes.size() - 8 : 0);
    const std::string sections[] = {"LAN", "lan", std::string(tail)};
    const std::string keys[] = {"1", "2", "100", "", std::string(tail)};
    for (const auto& section : sections) {
        static_cast<void>(parsed.HasSection(section));
        for (const auto& key : keys) {
            CheckText(parsed.Get(section, key));
        }
    }

    // A new name each run: the cache must never answer from an earlier input.
    static unsigned long long run = 0;
    const std::filesystem::path file = fuzz::WorkDir() / (std::to_string(++run) + ".lan");
    Check(fuzz::WriteText(file, bytes), "cannot write the input");
    for (const auto& key : keys) {
        const LanguageLookup lookup = LookupProfileString(file, "LAN", key);
        Check(lookup.file == LanguageFileStatus::Ok, "a written file was not read");
        Check(lookup.text == parsed.Get("LAN", key), "the cached lookup differs from the parse");
    }
    std::filesystem::remove(file);
    for (const auto& filler : FillerFiles()) {
        Check(LookupProfileString(filler, "LAN", "1").text == "filler", "a filler misread");
    }
    return 0;
}
