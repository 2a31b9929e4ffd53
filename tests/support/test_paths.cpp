/*
 * Finds the test folders from environment variables; an unset or empty variable gives a fallback
 * relative to the working directory, such as "data" for the product data.
 */
#include "support/test_paths.h"

#include <cstdlib>

namespace pointrix::test {

namespace {
std::filesystem::path FromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return std::filesystem::path(v != nullptr && *v != '\0' ? v : fallback);
}
}  // namespace

std::filesystem::path ProductDataDir() {
    return FromEnv("POINTRIX_PRODUCT_DIR", "data");
}
std::filesystem::path FixtureDir() {
    return FromEnv("POINTRIX_SOURCE_DIR", ".") / "tests" / "data";
}
std::filesystem::path BinDir() {
    return FromEnv("POINTRIX_BIN_DIR", ".");
}

}  // namespace pointrix::test
