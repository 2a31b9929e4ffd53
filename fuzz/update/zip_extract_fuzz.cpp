// Any archive bytes: extraction never writes outside its folder and never makes a link.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_support.h"
#include "update/zip_extract.h"

namespace fs = std::filesystem;

using pointrix::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In the scratch folder on a memory file system: every input makes and removes folders.
    const fs::path archive = pointrix::fuzz::WriteInput("input.zip", data, size);
    const fs::path box = pointrix::fuzz::WorkDir() / "box";
    const fs::path target = box / "target";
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
