/*
 * Turns a table of folders and a source tree into a list of forbidden includes. ReadLayerTable
 * numbers the layers from the bottom up, LayerOf finds the number for a folder, and CheckLayers
 * compares the folders on both sides of a quoted include. An include passes when it stays in its
 * folder or when its target's number is not higher than that of the including folder.
 */
#include "layers/layer_check.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace pointrix::tests {

namespace fs = std::filesystem;

std::optional<int> LayerTable::LayerOf(const std::string& folder) const {
    std::optional<int> best;
    std::size_t bestLength = 0;
    for (const auto& [name, layer] : folders) {
        // A prefix counts only up to a slash, so "device" covers "device/protocol" but not
        // "devices".
        const bool matches = folder == name || (folder.size() > name.size() &&
                                                folder.compare(0, name.size(), name) == 0 &&
                                                folder[name.size()] == '/');
        // The longer name wins whatever the table order. Of two equal names the first stays,
        // because the comparison is strict.
        if (matches && (!best || name.size() > bestLength)) {
            best = layer;
            bestLength = name.size();
        }
    }
    return best;
}

// On failure the result is empty and error holds the reason; on success error is left untouched.
std::optional<LayerTable> ReadLayerTable(const fs::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    LayerTable table;
    std::string text;
    int layer = 0;
    while (std::getline(in, text)) {
        // Skipped lines do not raise the layer number. Only a '#' in the first column marks a
        // comment.
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream words(text);
        std::string folder;
        // Folders on one line share a layer and may include each other.
        while (words >> folder) {
            table.folders.emplace_back(folder, layer);
        }
        ++layer;
    }
    if (table.folders.empty()) {
        error = file.string() + " names no folder";
        return std::nullopt;
    }
    return table;
}

namespace {

// The generic form uses '/' on every platform, which LayerOf relies on. A file directly in the
// root gives an empty name, which no table entry matches.
std::string Folder(const fs::path& relativeFile) {
    return relativeFile.parent_path().generic_string();
}

}  // namespace

std::vector<LayerViolation> CheckLayers(const fs::path& sourceRoot, const LayerTable& table) {
    // Matches a quoted include at the start of a line, blanks allowed. Angle brackets do not
    // match, so system headers are left out.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<LayerViolation> found;
    for (const fs::path& path : files) {
        const fs::path relative = fs::relative(path, sourceRoot);
        const std::string from = Folder(relative);
        const std::optional<int> fromLayer = table.LayerOf(from);
        std::ifstream in(path);
        std::string text;
        int lineNumber = 0;
        while (std::getline(in, text)) {
            ++lineNumber;
            std::smatch match;
            if (!std::regex_search(text, match, kInclude)) {
                continue;
            }
            const std::string included = match[1];
            // A header beside the including file first, as the compiler looks.
            fs::path target = relative.parent_path() / included;
            if (!fs::exists(sourceRoot / target)) {
                target = included;
            }
            if (!fs::exists(sourceRoot / target)) {
                continue;  // not one of ours (generated or a test header)
            }
            // Normalizing resolves "..": from middle/sub, "../b.h" becomes "middle/b.h" and its
            // folder is "middle".
            const std::string to = Folder(target.lexically_normal());
            // This comes before the table checks, so a folder missing from the table is reported
            // only once an include crosses its border.
            if (to == from) {
                continue;
            }
            const std::optional<int> toLayer = table.LayerOf(to);
            // The including folder is tested first, so a line yields one violation even when
            // neither folder is listed.
            if (!fromLayer) {
                found.push_back({relative.generic_string(), lineNumber, included,
                                 "folder " + from + " is not in the layer table"});
            } else if (!toLayer) {
                found.push_back({relative.generic_string(), lineNumber, included,
                                 "folder " + to + " is not in the layer table"});
            } else if (*toLayer > *fromLayer) {
                found.push_back({relative.generic_string(), lineNumber, included,
                                 from + " may not include the higher layer " + to});
            }
        }
    }
    return found;
}

}  // namespace pointrix::tests
