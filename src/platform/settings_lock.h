#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pointrix::platform {

// The window's claim on the settings of one data folder: an exclusive flock
// on "db/settings.lock" beside the databases. Every process that uses the
// folder sees it, whatever its environment (runtime folder, user session).
// The lock ends with the object or with the process.
class SettingsLock {
  public:
    // Takes the lock, creating the file and its folder. None (with the
    // reason) when another process holds it or the file cannot be made.
    static std::optional<SettingsLock> Take(const std::filesystem::path& dataFolder,
                                            std::string* error = nullptr);

    SettingsLock(SettingsLock&& other) noexcept;
    SettingsLock& operator=(SettingsLock&& other) noexcept;
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    ~SettingsLock();

  private:
    explicit SettingsLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

std::filesystem::path SettingsLockPath(const std::filesystem::path& dataFolder);

// True while a process, this one included, holds the folder's lock. Looking
// creates nothing and leaves no lock behind.
bool IsSettingsLockHeld(const std::filesystem::path& dataFolder);

}  // namespace pointrix::platform
