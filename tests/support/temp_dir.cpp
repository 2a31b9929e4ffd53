/*
 * Gives tests a uniquely named folder that lives as long as its TempDir object, plus helpers to
 * write and read whole files as raw bytes.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace pointrix::test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pointrix-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer. If it
    // fails, path_ stays empty and the destructor removes nothing.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) != nullptr) {
        path_ = buf.data();
    }
}

TempDir::~TempDir() {
    if (path_.empty()) {
        return;
    }
    // The error_code overloads report failure without throwing, as a destructor needs.
    std::error_code ec;
    // Tests make folders read-only to provoke failures; give write access back first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // A failure to create the parent folders is not checked by itself; opening the file then fails
    // and the result is false.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace pointrix::test
