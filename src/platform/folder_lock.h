#pragma once

#include <filesystem>

#include "platform/unique_fd.h"

namespace pointrix {

// An exclusive flock on a folder for one read-modify-write of a file in it,
// so two processes changing the file do not lose each other's change. The
// folder, not the file, because the file is replaced by a rename. Waits for
// the lock; it ends with the object.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder);
    // False when the folder could not be opened (there is no lock).
    bool Held() const { return fd_.Valid(); }

  private:
    UniqueFd fd_;
};

}  // namespace pointrix
