#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace pointrix::update {

// Starts the installer file directly (no shell, no arguments) in a session of its own, so it
// outlives the program that ends right after. Marks it executable for its owner first.
// The process id, or empty when it could not be started.
std::optional<pid_t> StartInstaller(const std::filesystem::path& installer);

}  // namespace pointrix::update
