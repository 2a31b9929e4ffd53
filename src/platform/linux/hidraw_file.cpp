/*
 * Reads and writes reports on a hidraw node, pairing its descriptor with an eventfd that can wake
 * a waiting reader. Both read methods go through WaitAndRead, which polls the device alone or
 * together with the eventfd. CancelRead raises the eventfd's counter, and the raised counter stays
 * until a cancellable read consumes it.
 */
#include "hidraw_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace pointrix::platform {

std::unique_ptr<HidrawFile> HidrawFile::Open(const std::string& path, int* error) {
    UniqueFd device(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!device.Valid()) {
        if (error != nullptr) {
            *error = errno;
        }
        return nullptr;
    }
    // Non-blocking, so that CancelRead cannot hang on a full counter.
    UniqueFd cancel(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!cancel.Valid()) {
        if (error != nullptr) {
            *error = errno;
        }
        return nullptr;
    }
    return std::make_unique<HidrawFile>(std::move(device), std::move(cancel));
}

HidrawFile::HidrawFile(UniqueFd device, UniqueFd cancel)
    : device_(std::move(device)), cancel_(std::move(cancel)) {}

int HidrawFile::Write(std::span<const std::uint8_t> report) {
    const ssize_t n = ::write(device_.Get(), report.data(), report.size());
    return n < 0 ? -1 : static_cast<int>(n);
}

int HidrawFile::Read(std::span<std::uint8_t> buffer, int timeoutMs) {
    return WaitAndRead(buffer, timeoutMs, false);
}

int HidrawFile::ReadUnlessCancelled(std::span<std::uint8_t> buffer, int timeoutMs) {
    return WaitAndRead(buffer, timeoutMs, true);
}

void HidrawFile::CancelRead() {
    const std::uint64_t one = 1;
    // A full counter already means "cancelled": nothing to add.
    [[maybe_unused]] const ssize_t n = ::write(cancel_.Get(), &one, sizeof one);
}

int HidrawFile::WaitAndRead(std::span<std::uint8_t> buffer, int timeoutMs, bool cancellable) {
    pollfd fds[2] = {{device_.Get(), POLLIN, 0}, {cancel_.Get(), POLLIN, 0}};
    // A plain Read polls only the first entry, so a pending cancel neither ends it nor is used up.
    const int ready = ::poll(fds, cancellable ? 2 : 1, timeoutMs);
    if (ready < 0) {
        return errno == EINTR ? 0 : -1;
    }
    if (ready == 0) {
        return 0;
    }
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return -1;
    }
    // Only the eventfd can have ended the wait here. Reading it sets the counter to 0, so several
    // cancels count as one. When the device has data too, the data is returned and the cancel
    // stays pending.
    if ((fds[0].revents & POLLIN) == 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(cancel_.Get(), &count, sizeof count);
        return 0;
    }
    const ssize_t n = ::read(device_.Get(), buffer.data(), buffer.size());
    if (n < 0) {
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    return static_cast<int>(n);
}

}  // namespace pointrix::platform
