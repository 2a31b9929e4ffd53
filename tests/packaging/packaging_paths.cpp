/*
 * Helpers that tell the packaging tests what to expect and read what they find. One group reads
 * the mouse catalogue and the udev rules as pairs of USB identifiers, both in the same four-digit
 * lower-case form so that they can be compared. Another reads PNG sizes and lists folders, and
 * ExpectedInstalledFiles builds on these to work out the list of installed files from the source
 * tree. Input that cannot be read gives an empty result instead of an exception in most helpers,
 * so a test has to check for that.
 */
#include "packaging_paths.h"

#include <unistd.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/test_paths.h"

namespace pointrix::test {

namespace fs = std::filesystem;

namespace {

// Base 16 as far as the leading hex digits reach; nothing for a value that
// cannot be a USB identifier.
std::optional<std::string> UsbId(const char* text) {
    const unsigned long value = std::strtoul(text, nullptr, 16);
    // strtoul gives 0 for text without hex digits, which covers a missing attribute, and its
    // largest value on overflow; both are turned away here.
    if (value == 0 || value > 0xFFFF) {
        return std::nullopt;
    }
    std::array<char, 8> buf{};
    // Fills up with zeros to four lower-case digits, so "46D" becomes "046d". The range check
    // above keeps the result at four digits, which fit the buffer with their end mark.
    std::snprintf(buf.data(), buf.size(), "%04lx", value);
    return std::string(buf.data());
}

// Looks at each part of the path, so a file with a plain name inside a hidden folder counts as
// hidden too. A name ending in "~" is the usual form of an editor's backup.
bool Hidden(const fs::path& rel) {
    for (const auto& part : rel) {
        const std::string name = part.string();
        if (name.starts_with('.') || name.ends_with('~')) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Gives the pairs in the order of their first appearance in the catalogue, each one once. A
// catalogue that does not load gives an empty list.
std::vector<UsbPair> CatalogPairs(const fs::path& config) {
    std::vector<UsbPair> pairs;
    pugi::xml_document doc;
    if (!doc.load_file(config.c_str())) {
        return pairs;
    }
    // The first <device> only, as the program reads it.
    for (const auto& mouse : doc.child("config").child("device").children("mouse")) {
        for (const auto& mode : mouse.children("mode")) {
            const auto vid = UsbId(mode.attribute("vid").value());
            const auto pid = UsbId(mode.attribute("pid").value());
            // A mode lacking one usable identifier is left out, while the other modes of the same
            // mouse still count.
            if (!vid || !pid) {
                continue;
            }
            UsbPair pair{*vid, *pid};
            if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) {
                pairs.push_back(pair);
            }
        }
    }
    return pairs;
}

// The name the tests look for in the tool's catalogue output. It is empty when the file does not
// load or has no such mouse, and callers must check that before searching for it.
std::string FirstModelName(const fs::path& config) {
    pugi::xml_document doc;
    if (!doc.load_file(config.c_str())) {
        return {};
    }
    return doc.child("config").child("device").child("mouse").attribute("name").value();
}

// Reads the rules file back into pairs, in file order and with repeats kept. Lines that are
// neither blank, comment nor a rule of the exact form are added to badLines, which is not cleared
// first.
std::vector<UsbPair> RulePairs(const std::string& rules, std::vector<std::string>& badLines) {
    // The raw strings need the delimiter "re" because the pattern itself contains a bracket
    // followed by a quote, which would end a plain one.
    static const std::regex rule(R"re(KERNEL=="hidraw\*", ATTRS\{idVendor\}=="([0-9a-f]{4})", )re"
                                 R"re(ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
    std::vector<UsbPair> pairs;
    std::istringstream in(rules);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        std::smatch m;
        // regex_match has to cover the whole line, so a rule with anything added at its end lands
        // in badLines.
        if (std::regex_match(line, m, rule)) {
            pairs.emplace_back(m[1].str(), m[2].str());
        } else {
            badLines.push_back(line);
        }
    }
    return pairs;
}

std::optional<std::pair<int, int>> PngSize(const fs::path& png) {
    std::ifstream in(png, std::ios::binary);
    std::array<unsigned char, 24> header{};
    // Fails for a missing file and for one shorter than 24 bytes, the point where the height ends.
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return std::nullopt;
    }
    // The eight signature bytes, then the length 13 and the type of the IHDR chunk, which PNG puts
    // first. Once these match, width and height are known to lie at bytes 16 and 20.
    static constexpr std::array<unsigned char, 16> kSignature{
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (!std::equal(kSignature.begin(), kSignature.end(), header.begin())) {
        return std::nullopt;
    }
    // PNG stores numbers with the highest byte first: the bytes 0, 0, 1, 0 give 256.
    auto be32 = [&](size_t at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return std::pair{be32(16), be32(20)};
}

// One number for an image with equal sides; a picture that is not square gives the same empty
// result as a file that is no PNG.
std::optional<int> SquarePngSize(const fs::path& png) {
    const auto size = PngSize(png);
    if (!size || size->first != size->second) {
        return std::nullopt;
    }
    return size->first;
}

// Lists names relative to root with forward slashes, folders left out. A root that cannot be
// opened gives an empty set, and an error on the way ends the walk with the names found so far.
std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_directory()) {
            files.insert(fs::relative(it->path(), root).generic_string());
        }
    }
    return files;
}

// Names are relative to the install prefix. Language, device, skin and update files are taken from
// the source tree, so a new one is expected without a change here; a new file of another kind has
// to be added to the fixed names.
std::set<std::string> ExpectedInstalledFiles() {
    std::set<std::string> files{
        "bin/pointrixctl",
        "lib/pointrix/pointrix-http",
        std::string(POINTRIX_UDEV_RULES_DIR) + "/69-pointrix.rules",
        "share/man/man1/pointrixctl.1.gz",
        "share/doc/pointrix/copyright",
        "share/doc/pointrix/changelog.gz",
        "share/bash-completion/completions/pointrixctl",
    };
    const fs::path data = fs::path(POINTRIX_SOURCE_DIR) / "data";
    files.insert("share/pointrix/config.xml");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data / "language", ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lan") {
            files.insert("share/pointrix/language/" + entry.path().filename().string());
        }
    }
    for (const char* folder : {"device", "skin", "update"}) {
        if (!fs::is_directory(data / folder)) {
            continue;
        }
        for (const auto& rel : FilesBelow(data / folder)) {
            // Hidden files and backups in the source folders are not expected in the install.
            if (!Hidden(rel)) {
                files.insert("share/pointrix/" + std::string(folder) + "/" + rel);
            }
        }
    }
    if (POINTRIX_HAS_GUI) {
        const std::string id = POINTRIX_APP_ID;
        files.insert("bin/pointrix");
        files.insert("share/man/man1/pointrix.1.gz");
        files.insert("share/applications/" + id + ".desktop");
        files.insert("share/metainfo/" + id + ".metainfo.xml");
        for (const auto& entry : fs::directory_iterator(data / "dbus", ec)) {
            if (entry.path().extension() == ".xml") {
                files.insert("share/dbus-1/interfaces/" + entry.path().filename().string());
            }
        }
        std::vector<fs::path> svgs;
        std::vector<fs::path> pngs;
        for (const auto& entry : fs::directory_iterator(data / "skin", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("pointrix") && name.ends_with(".svg")) {
                svgs.push_back(entry.path());
            } else if (name.starts_with("pointrix") && name.ends_with(".png")) {
                pngs.push_back(entry.path());
            }
        }
        // The installed icon has one fixed name, so it makes no difference how many drawings
        // match.
        if (!svgs.empty()) {
            files.insert("share/icons/hicolor/scalable/apps/" + id + ".svg");
        }
        for (const auto& png : pngs) {
            const auto size = SquarePngSize(png);
            static const std::set<int> kSizes{16, 22, 24, 32, 48, 64, 96, 128, 256, 512};
            // The size is read from the image, not from its file name: 48 by 48 pixels leads to
            // the folder "48x48". Images that are not square or have a size outside the list are
            // not expected as icons, and two of equal size give one name.
            if (size && kSizes.contains(*size)) {
                const std::string dir = std::to_string(*size) + "x" + std::to_string(*size);
                files.insert("share/icons/hicolor/" + dir + "/apps/" + id + ".png");
            }
        }
    }
    return files;
}

// Looks through PATH in order, as a shell does, and returns the full path of the first match. An
// empty result means not found, on which the tests skip.
std::string FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / name;
        // An empty part of PATH, as in "/bin::/usr/bin", is passed over; without this check the
        // name would be looked up in the current folder.
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

}  // namespace pointrix::test
