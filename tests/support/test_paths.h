#pragma once

#include <filesystem>

namespace pointrix::test {

// The shipped product data (data/ of the source tree).
std::filesystem::path ProductDataDir();
// Fixtures of the tests (tests/data/).
std::filesystem::path FixtureDir();
// Where the built programs are (bin/ of the build tree).
std::filesystem::path BinDir();

}  // namespace pointrix::test
