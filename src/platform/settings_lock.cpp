/*
 * Guards a data folder with flock on a lock file. Take opens the file and tries for an exclusive
 * lock for a short while; the returned object owns the descriptor, and closing that descriptor
 * ends the lock. IsSettingsLockHeld probes the same file with a shared lock, which conflicts only
 * with an exclusive holder. The file's existence means nothing by itself, since nothing here
 * deletes it.
 */
#include "platform/settings_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/folders.h"

namespace pointrix::platform {

namespace {

// A reader's look holds the lock shared for an instant; a window starting
// in that instant tries again rather than giving up.
constexpr int kTakeAttempts = 20;
constexpr auto kTakePause = std::chrono::milliseconds(10);

// Returns 0 or leaves the reason in errno, EWOULDBLOCK when the lock is held elsewhere; only
// interruptions are retried.
int LockWithoutWaiting(int fd, int operation) {
    int rc;
    do {
        rc = flock(fd, operation | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

std::filesystem::path SettingsLockPath(const std::filesystem::path& dataFolder) {
    return DatabaseFolder(dataFolder) / "settings.lock";
}

std::optional<SettingsLock> SettingsLock::Take(const std::filesystem::path& dataFolder,
                                               std::string* error) {
    const std::filesystem::path file = SettingsLockPath(dataFolder);
    if (!CreateFolders(file.parent_path())) {
        if (error != nullptr) {
            *error = "cannot create the folder " + file.parent_path().string();
        }
        return std::nullopt;
    }
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error != nullptr) {
            *error = "cannot open " + file.string() + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    // From here the object owns fd, so the failing returns below close it too.
    SettingsLock lock(fd);
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        if (LockWithoutWaiting(fd, LOCK_EX) == 0) {
            return lock;
        }
        // Only a held lock is worth waiting for: 20 attempts with pauses of 10 ms make about 200
        // ms.
        if (errno != EWOULDBLOCK) {
            break;
        }
        std::this_thread::sleep_for(kTakePause);
    }
    if (error != nullptr) {
        *error = errno == EWOULDBLOCK
                     ? "another program holds " + file.string()
                     : "cannot lock " + file.string() + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

SettingsLock::SettingsLock(SettingsLock&& other) noexcept : fd_(other.fd_) {
    // The source must forget the descriptor, or its destructor would end the lock that has just
    // moved.
    other.fd_ = -1;
}

SettingsLock& SettingsLock::operator=(SettingsLock&& other) noexcept {
    if (this != &other) {
        // A lock already held by this object ends before it takes over the other one.
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

SettingsLock::~SettingsLock() {
    if (fd_ >= 0) {
        close(fd_);  // ends the lock
    }
}

bool IsSettingsLockHeld(const std::filesystem::path& dataFolder) {
    const int fd = open(SettingsLockPath(dataFolder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;  // no file: nobody ever took it here
    }
    // flock belongs to the opened file, not the process, so this separate open also meets a lock
    // taken by this same process. A shared lock won here ends with the close below.
    const bool held = LockWithoutWaiting(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

}  // namespace pointrix::platform
