/*
 * Writes small zip files with minizip, including ones whose headers contradict their data.
 * Ordinary entries let minizip compress and compute size and checksum; entries with a false size
 * or checksum are deflated here and stored raw with the chosen values. Encryption flags are
 * patched into the finished file, after the archive is closed.
 */
#include "support/test_archives.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pointrix::test {

// Packs year since 1980, month and day into 7, 4 and 5 bits, and hour, minute and half-seconds
// into 5, 6 and 5. For 2024-05-06 07:08:10 the date is 44<<9 | 5<<5 | 6 = 0x58A6 and the time
// 7<<11 | 8<<5 | 5 = 0x3905, giving 0x58A63905. Odd seconds round down to even ones.
std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

std::string ExtendedTimestampField(std::uint8_t flags, const std::vector<std::int32_t>& times) {
    std::string data(1, static_cast<char>(flags));
    for (const std::int32_t t : times) {
        // Unsigned, so times before 1970 shift out as plain bytes: -1 becomes FF FF FF FF.
        const auto u = static_cast<std::uint32_t>(t);
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        }
    }
    // Header of tag "UT" and a little-endian length that counts the flags byte and the times. With
    // one time the length is 1 + 4 = 5, and the whole field is 9 bytes.
    std::string field = {0x55, 0x54, static_cast<char>(data.size() & 0xFF),
                         static_cast<char>(data.size() >> 8)};
    return field + data;
}

namespace {

// Raw deflate of data, as a zip entry holds it.
std::string Deflate(const std::string& data) {
    z_stream z{};
    // Negative window bits leave out the zlib header and trailer, which a zip entry does not have.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // Room for the worst case, so one deflate call with Z_FINISH can complete; the excess is cut
    // off afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Little-endian. The casts to unsigned char keep bytes from 0x80 up from being sign-extended. The
// caller must make sure that at + 1 is inside the string.
std::uint16_t Le16At(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Sets the encryption flag in the local and central records of the named entries.
bool MarkEncrypted(const std::filesystem::path& file, const std::vector<std::string>& names) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Offsets from the start of a record's signature. The two record kinds hold the same fields in
    // different places.
    struct Record {
        const char* signature;
        std::size_t flags, nameLength, name;
    };
    const Record records[] = {{"PK\x03\x04", 6, 26, 30}, {"PK\x01\x02", 8, 28, 46}};
    for (const auto& r : records) {
        for (std::size_t at = bytes.find(r.signature, 0, 4); at != std::string::npos;
             at = bytes.find(r.signature, at + 4, 4)) {
            // Also keeps the length field in range, since it lies before the name in both layouts.
            if (at + r.name > bytes.size()) {
                break;
            }
            const std::string name = bytes.substr(at + r.name, Le16At(bytes, at + r.nameLength));
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                // Bit 0 of the flags is the encryption mark; the data stays as it was.
                bytes[at + r.flags] = static_cast<char>(bytes[at + r.flags] | 0x01);
            }
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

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
        // The high byte names the host system, 3 for Unix, which tells a reader to take the high
        // 16 attribute bits as a mode. The low byte 20 means zip version 2.0.
        const uLong madeBy = e.madeOnUnix ? (3u << 8) | 20u : 20u;
        const void* extra = e.extraField.empty() ? nullptr : e.extraField.data();
        const auto extraSize = static_cast<uInt>(e.extraField.size());
        const bool raw = e.declaredSize.has_value() || e.wrongCrc;
        // After a failure `ok` skips the remaining minizip writes, but the loop still runs out so
        // that zipClose is reached.
        ok = ok && zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, extra, extraSize, extra,
                                           extraSize, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                           raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                           Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0) == ZIP_OK;
        if (raw) {
            const std::string packed = Deflate(e.data);
            // The XOR with a nonzero constant makes the stored checksum differ from the real one.
            const auto crc =
                static_cast<uLong>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                         static_cast<uInt>(e.data.size())) ^
                                   (e.wrongCrc ? 0x5A5A5A5Au : 0u));
            ok = ok && zipWriteInFileInZip(zip, packed.data(),
                                           static_cast<unsigned>(packed.size())) == ZIP_OK;
            ok = ok &&
                 zipCloseFileInZipRaw64(zip, e.declaredSize.value_or(e.data.size()), crc) == ZIP_OK;
            continue;
        }
        ok = ok && (e.data.empty() ||
                    zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) ==
                        ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // Called before `ok` is looked at, so the handle is released after a failure too.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    std::vector<std::string> encrypted;
    for (const auto& e : entries) {
        if (e.markedEncrypted) {
            encrypted.push_back(e.name);
        }
    }
    return ok && (encrypted.empty() || MarkEncrypted(file, encrypted));
}

}  // namespace pointrix::test
