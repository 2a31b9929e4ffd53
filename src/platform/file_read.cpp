#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pointrix {

FileReadResult ReadFileCapped(const std::filesystem::path& file, std::size_t maxBytes,
                              LinkRule links) {
    FileReadResult result;
    // O_NONBLOCK keeps a fifo from blocking the open; it is refused below.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                      (links == LinkRule::kRefuse ? O_NOFOLLOW : 0);
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = FileReadStatus::Missing;
        } else if (errno == ELOOP) {
            result.status =
                links == LinkRule::kRefuse ? FileReadStatus::Link : FileReadStatus::LinkLoop;
        } else {
            result.status = FileReadStatus::Unreadable;
        }
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        result.status = FileReadStatus::Unreadable;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = FileReadStatus::NotRegular;
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        result.status = FileReadStatus::TooLarge;
        return result;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // The file may grow while being read: read up to the cap plus one byte.
    while (true) {
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes) {
                ::close(fd);
                result.status = FileReadStatus::TooLarge;
                return result;
            }
            bytes.resize(bytes.size() + 4096 > maxBytes + 1 ? maxBytes + 1 : bytes.size() + 4096);
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            result.status = FileReadStatus::Unreadable;
            return result;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    result.status = FileReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

const char* DescribeFileReadStatus(FileReadStatus status) {
    switch (status) {
        case FileReadStatus::Ok:
            return "read";
        case FileReadStatus::Missing:
            return "missing";
        case FileReadStatus::TooLarge:
            return "too large";
        case FileReadStatus::Unreadable:
            return "unreadable";
        case FileReadStatus::NotRegular:
            return "not a regular file";
        case FileReadStatus::Link:
            return "a symbolic link";
        case FileReadStatus::LinkLoop:
            return "a loop of symbolic links";
    }
    return "unreadable";
}

}  // namespace pointrix
