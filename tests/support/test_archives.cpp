#include "support/test_archives.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace pointrix::test {

std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

std::string ExtendedTimestampField(std::uint8_t flags, const std::vector<std::int32_t>& times) {
    std::string data(1, static_cast<char>(flags));
    for (const std::int32_t t : times) {
        const auto u = static_cast<std::uint32_t>(t);
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        }
    }
    std::string field = {0x55, 0x54, static_cast<char>(data.size() & 0xFF),
                         static_cast<char>(data.size() >> 8)};
    return field + data;
}

bool WriteTestZip(const std::filesystem::path& file, const std::vector<TestZipEntry>& entries) {
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        return false;
    }
    bool ok = true;
    for (const auto& e : entries) {
        zip_fileinfo info{};
        info.dosDate = e.dosDateTime != 0 ? e.dosDateTime : DosDateTime(2024, 5, 6, 7, 8, 10);
        info.external_fa = e.externalAttributes;
        const uLong madeBy = e.madeOnUnix ? (3u << 8) | 20u : 20u;
        const void* extra = e.extraField.empty() ? nullptr : e.extraField.data();
        const auto extraSize = static_cast<uInt>(e.extraField.size());
        ok = ok && zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, extra, extraSize, extra,
                                           extraSize, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0,
                                           -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                           0, madeBy, 0, 0) == ZIP_OK;
        ok = ok && (e.data.empty() ||
                    zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) ==
                        ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace pointrix::test
