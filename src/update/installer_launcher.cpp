/*
 * Starts an installer as a separate process with posix_spawn, after checking that the path is a
 * regular file and making it executable. Each step that fails ends the attempt with an empty
 * result.
 */
#include "update/installer_launcher.h"

#include <spawn.h>
#include <sys/stat.h>

#include <string>

extern char** environ;

namespace pointrix::update {

namespace {

// Frees the spawn attributes on every path.
class SpawnAttributes {
  public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attr_) == 0; }
    ~SpawnAttributes() {
        // Only attributes that were successfully initialised may be destroyed.
        if (ok_) {
            posix_spawnattr_destroy(&attr_);
        }
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    bool Ok() const { return ok_; }
    posix_spawnattr_t* Get() { return &attr_; }

  private:
    posix_spawnattr_t attr_{};
    bool ok_ = false;
};

}  // namespace

std::optional<pid_t> StartInstaller(const std::filesystem::path& installer) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails the regular file test even when its
    // target is one.
    if (::lstat(installer.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    // The existing permission bits are kept and two are added: 0644 becomes 0744.
    if (::chmod(installer.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IXUSR) != 0) {
        return std::nullopt;
    }
    SpawnAttributes attributes;
    if (!attributes.Ok() || posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSID) != 0) {
        return std::nullopt;
    }
    // argv needs writable characters, so the path is copied into a string that lives until the
    // spawn returns.
    std::string path = installer.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, attributes.Get(), argv, environ) != 0) {
        return std::nullopt;
    }
    return pid;
}

}  // namespace pointrix::update
