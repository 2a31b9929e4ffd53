#pragma once

// A settings store in the scratch folder for the import targets: every run starts from the
// same file, and what a run changed can be compared row by row.

#include <filesystem>
#include <string>
#include <vector>

#include "store/settings_database.h"

namespace pointrix::fuzz {

// A text value the fixture's triggers refuse to store, so that runs also meet a store that
// turns a step down half-way through an import.
inline constexpr const char* kRefusedText = "refuse";

// Opens a fresh copy of the fixture store (four profiles with buttons, lights and
// configuration, two macros with events) in db.
void OpenFreshStore(store::SettingsDatabase& db);

// The rows the queries give, as text (every column, '|' after each, a line per row), read
// through one connection kept open for the process, each query prepared once.
std::string QueryRows(const std::filesystem::path& file, const std::vector<std::string>& queries);

// Every row of every table.
std::string AllRows(const std::filesystem::path& file);

}  // namespace pointrix::fuzz
