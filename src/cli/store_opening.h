#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/device_description.h"
#include "cli_context.h"
#include "store/settings_database.h"

namespace pointrix::cli {

enum class StoreAccess { kRead, kChange };

// The model whose store a command opens.
struct StoreTarget {
    std::filesystem::path dataFolder;
    std::string deviceAttr;
    const CurrentDevice* device = nullptr;  // lighting and its modes
    const std::optional<DeviceDescription>* description = nullptr;
    std::filesystem::path descriptionFile;  // named when the description is missing
};

// What an opened store tells the command.
struct OpenedStore {
    int activeProfile = 0;
    bool windowHoldsIt = false;  // then nothing was written, not even first-use rows
};

// The one way every command opens a model's store: a change is refused while
// the window holds the folder's settings; a model without a readable
// description file is refused (its buttons, ranges and factory values are
// unknown); a store that cannot be opened is
// reported with the reason; configuration writes to a missing row fail; and
// the window's first-use routine runs, so a store a command creates is the
// one the window would make. `lastError` keeps the store's latest complaint.
// Failures are reported (one line) and give nullopt.
std::optional<OpenedStore> OpenCommandStore(CliContext& ctx, store::SettingsDatabase& db,
                                            std::string& lastError, const StoreTarget& target,
                                            StoreAccess access);

}  // namespace pointrix::cli
