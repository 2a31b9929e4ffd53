#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "cli_context.h"
#include "store/settings_database.h"
#include "store_opening.h"

namespace pointrix::cli {

// The chosen model's settings store as the macro and profile-file commands
// use it, opened as the window's settings load opens it: a new database gets
// its tables, the four profiles and the model's factory values.
struct ModelStore {
    store::SettingsDatabase db;
    std::string deviceAttr;
    int deviceCode = 0;  // the model's device_type
    bool offersLighting = false;
    std::array<bool, 6> lightModes{};  // by lighting mode 0..5
    std::filesystem::path file;
    int activeProfile = 0;  // 0 when there is none
    std::string lastTrace;
};

// On failure reports it (one line) and returns false. Sets the language for
// text lookups. While the window runs it owns the store: changes are refused
// and reading leaves a missing database uncreated.
bool OpenModelStore(CliContext& ctx, StoreAccess access, ModelStore& store);

// A decimal integer of 32 bits and nothing else.
bool ParseStrictNumber(const std::string& text, int& value);

}  // namespace pointrix::cli
