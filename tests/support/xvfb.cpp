#include "support/xvfb.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace pointrix::test {

std::string XvfbRun() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::filesystem::path p = std::filesystem::path(dir) / "xvfb-run";
        if (access(p.c_str(), X_OK) == 0) {
            return p.string();
        }
    }
    return {};
}

std::vector<std::string> WithOwnDisplay(std::vector<std::string> args) {
    static std::atomic<int> calls{0};
    // Each test process starts from a number of its own and skips displays in
    // use, so parallel tests do not pick the same free one at the same moment.
    const int start = static_cast<int>((getpid() * 31 + calls.fetch_add(1) * 7) % 800);
    int display = 100 + start;
    for (int i = 0; i < 800; ++i) {
        const int candidate = 100 + (start + i) % 800;
        const std::string lock = "/tmp/.X" + std::to_string(candidate) + "-lock";
        if (access(lock.c_str(), F_OK) != 0) {
            display = candidate;
            break;
        }
    }
    std::vector<std::string> out;
    for (auto& arg : args) {
        if (arg == "-a") {
            out.push_back("-n");
            out.push_back(std::to_string(display));
        } else {
            out.push_back(std::move(arg));
        }
    }
    return out;
}

}  // namespace pointrix::test
