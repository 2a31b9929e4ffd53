// Reads the layer table and finds the #include lines of a source tree that
// reach a higher layer or a folder the table does not name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pointrix::tests {

struct LayerTable {
    // Folder (relative to src/, '/' separated) -> its line number in the table.
    std::vector<std::pair<std::string, int>> folders;
    // The layer of a folder: the longest listed prefix; nothing when none fits.
    std::optional<int> LayerOf(const std::string& folder) const;
};

std::optional<LayerTable> ReadLayerTable(const std::filesystem::path& file, std::string& error);

struct LayerViolation {
    std::string file;  // relative to the source root
    int line = 0;
    std::string included;
    std::string reason;
};

std::vector<LayerViolation> CheckLayers(const std::filesystem::path& sourceRoot,
                                        const LayerTable& table);

}  // namespace pointrix::tests
