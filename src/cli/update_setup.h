#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cli_context.h"

namespace pointrix::cli {

// What the update commands take from the product data and the folders.
struct UpdateSetup {
    std::string localVersion;            // config.xml's software version
    std::string upgradeUrl;              // --server, else config.xml's upgrade url
    std::filesystem::path tempFolder;    // "temp" in the data folder
    std::filesystem::path publisherKey;  // update/publisher.pub of the product data
};

// Empty (with the failure reported) when the product configuration cannot be read.
std::optional<UpdateSetup> LoadUpdateSetup(CliContext& ctx, const std::string& server);

}  // namespace pointrix::cli
