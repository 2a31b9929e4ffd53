#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pointrix::test {

// A vendor/product pair as the rules write it: four lower-case hex digits each.
using UsbPair = std::pair<std::string, std::string>;

// The pairs a catalog file should give rules for, in file order, each once,
// read with a real XML parser and the program's base-16 reading.
std::vector<UsbPair> CatalogPairs(const std::filesystem::path& config);

// The pairs of a rules file's rule lines; lines that are neither a comment,
// blank nor a well-formed rule go to badLines.
std::vector<UsbPair> RulePairs(const std::string& rules, std::vector<std::string>& badLines);

// The name of the first model of a catalog file; empty when there is none.
std::string FirstModelName(const std::filesystem::path& config);

// Every file an install puts under its prefix, relative to it.
std::set<std::string> ExpectedInstalledFiles();

// Width and height of a PNG, from its header.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& png);

// Width of a square PNG, from its header.
std::optional<int> SquarePngSize(const std::filesystem::path& png);

// A program found on PATH; empty when it is not installed.
std::string FindTool(const std::string& name);

// Every file below a folder, relative to it.
std::set<std::string> FilesBelow(const std::filesystem::path& root);

}  // namespace pointrix::test
