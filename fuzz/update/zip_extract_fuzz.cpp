// Any archive bytes: extraction never writes outside its folder and never makes a link.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "update/zip_extract.h"

namespace fs = std::filesystem;

namespace {

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "pointrix-fuzz-XXXXXX").string();
        return fs::path(mkdtemp(pattern.data()) != nullptr ? pattern : std::string());
    }();
    return dir;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = WorkDir();
    if (dir.empty()) {
        return 0;
    }
    const fs::path archive = dir / "input.zip";
    const fs::path box = dir / "box";
    const fs::path target = box / "target";
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ec;
    fs::remove_all(box, ec);
    fs::create_directories(target, ec);
    pointrix::update::ExtractZip(archive, target);
    for (auto it = fs::recursive_directory_iterator(box, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        Check(!it->is_symlink(), "a link was made");
        const fs::path rel = fs::relative(it->path(), target, ec);
        Check(!ec && !rel.empty() && *rel.begin() != "..", "an entry landed outside the folder");
    }
    Check(std::distance(fs::directory_iterator(box), fs::directory_iterator()) == 1,
          "something besides the target folder appeared");

    // The name rules alone, on the same bytes.
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (const auto rel = pointrix::update::EntryRelativePath(name)) {
        Check(rel->is_relative(), "an absolute path");
        for (const auto& part : *rel) {
            Check(part != ".." && part != "." && !part.empty(), "a climbing part");
        }
    }
    return 0;
}
