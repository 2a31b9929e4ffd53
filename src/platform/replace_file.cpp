/*
 * Replaces a file's content through a temporary file in the target's own folder, so the final
 * rename stays within one folder. The order is fixed: write, sync, close, rename, then sync the
 * folder. WriteAll and WriteAllOrErrno are one write loop with two ways of reporting failure;
 * neither closes the descriptor.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "platform/unique_fd.h"

namespace pointrix {

namespace {

namespace fs = std::filesystem;

// With the process id this gives each attempt its own temporary name, across threads as well.
std::atomic<unsigned> tempCounter{0};

void SyncFolder(const fs::path& folder) {
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) {
        ::fsync(dir.Get());
    }
}

}  // namespace

int WriteAllOrErrno(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // write may take only part: after 4096 of 10000 bytes the loop offers the remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    return WriteAllOrErrno(fd, bytes) == 0;
}

bool ReplaceFileContent(const fs::path& target, std::string_view bytes) {
    if (target.filename().empty()) {
        return false;
    }
    const fs::path folder = target.parent_path();
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Appended piece by piece: GCC 12 misreads "." + string as overlapping.
        std::string name = ".";
        name += target.filename().string();
        name += '.';
        name += std::to_string(::getpid());
        name += '.';
        name += std::to_string(tempCounter.fetch_add(1));
        name += ".tmp";
        temp = folder / name;
        // O_EXCL refuses an existing name; only EEXIST leads to another attempt with the next
        // counter value.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    UniqueFd file(fd);
    // A file that is replaced keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(file.Get(), old.st_mode & 07777);
    }
    bool ok = WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
    // Reset comes first so the file is closed even after a failed write, and a close error also
    // prevents the rename.
    ok = file.Reset() && ok;
    std::error_code ec;
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        return false;
    }
    // Makes the rename itself durable; its failure is not reported, as the new content is already
    // in place.
    SyncFolder(folder);
    return true;
}

}  // namespace pointrix
