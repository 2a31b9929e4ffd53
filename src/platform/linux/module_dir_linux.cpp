/*
 * Takes the executable's folder from the /proc/self/exe link, using readlink's length because it
 * adds no terminating null; failure gives ".".
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/folders.h"

namespace pointrix {

std::filesystem::path ModuleDir() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) {
        return std::filesystem::path(".");
    }
    std::filesystem::path exe(std::string(buf.data(), static_cast<std::size_t>(n)));
    return exe.parent_path();
}

}  // namespace pointrix
