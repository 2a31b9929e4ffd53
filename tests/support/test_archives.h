#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pointrix::test {

struct TestZipEntry {
    TestZipEntry(std::string entryName, std::string entryData = {}, std::uint32_t attributes = 0,
                 bool unixHost = false)
        : name(std::move(entryName)),
          data(std::move(entryData)),
          externalAttributes(attributes),
          madeOnUnix(unixHost) {}

    std::string name;
    std::string data;
    std::uint32_t externalAttributes = 0;  // DOS attributes, Unix mode in the high 16 bits
    bool madeOnUnix = false;
    std::uint32_t dosDateTime = 0;  // 0: 2024-05-06 07:08:10
    std::string extraField;         // written to both the local and the central record
    // Faults of hostile archives: a size other than the data's, a wrong CRC, the encryption
    // flag on plain data.
    std::optional<std::uint64_t> declaredSize;
    bool wrongCrc = false;
    bool markedEncrypted = false;
};

// Writes a deflated zip with the entries in order; false on failure.
bool WriteTestZip(const std::filesystem::path& file, const std::vector<TestZipEntry>& entries);

// An extended-timestamp extra block with the given flags and times.
std::string ExtendedTimestampField(std::uint8_t flags, const std::vector<std::int32_t>& times);

// A DOS date and time pair (date in the high 16 bits).
std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace pointrix::test
