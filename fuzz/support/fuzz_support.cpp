/*
 * Gives each fuzz process one scratch folder and the means to write files into it and stop on a
 * broken invariant. The folder is made at the first WorkDir call and removed when its static owner
 * is destroyed at exit. Check ends in abort, which runs no destructors, so after a failure the
 * folder stays.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace pointrix::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path MakeWorkDir() {
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    std::string pattern = (base / "pointrix-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "fuzz: no scratch folder under %s\n", base.c_str());
        std::abort();
    }
    return pattern;
}

struct WorkDirOwner {
    fs::path dir = MakeWorkDir();
    pid_t owner = getpid();
    ~WorkDirOwner() {
        // A forked child inherits this object; without the comparison its exit would delete the
        // parent's folder.
        if (getpid() == owner) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }
};

}  // namespace

const fs::path& WorkDir() {
    static const WorkDirOwner work;
    return work.dir;
}

bool WriteText(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still turns the result false.
    out.close();
    return static_cast<bool>(out);
}

fs::path WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const fs::path file = WorkDir() / name;
    Check(WriteText(file, AsText(data, size)), "cannot write the input file");
    return file;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

fs::path ProductDir() {
    return POINTRIX_FUZZ_PRODUCT_DIR;
}

}  // namespace pointrix::fuzz
