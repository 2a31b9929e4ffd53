/*
 * Runs the layer check on the project's own sources, where any violation fails the build's tests,
 * and on a small tree planted in a temporary folder, where the right answer is known. The planted
 * tree is clean after SetUp, and a test adds one bad file to get exactly one violation. LayerOf is
 * also tested alone with a table written in the code.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "layers/layer_check.h"
#include "support/temp_dir.h"

namespace pointrix::tests {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the next read.
    std::ofstream(path) << text;
}

TEST(Layers, EveryIncludeOfTheTreeGoesDownOrWithinItsLayer) {
    std::string error;
    const auto table = ReadLayerTable(fs::path(POINTRIX_SOURCE_DIR) / "cmake/layers.txt", error);
    ASSERT_TRUE(table) << error;
    for (const LayerViolation& v : CheckLayers(fs::path(POINTRIX_SOURCE_DIR) / "src", *table)) {
        // Does not stop the test, so one run lists all the violations.
        ADD_FAILURE() << "src/" << v.file << ":" << v.line << ": #include \"" << v.included
                      << "\": " << v.reason;
    }
}

class PlantedTree : public ::testing::Test {
  protected:
    void SetUp() override {
        // The comment line does not count: base is layer 0, middle and other share layer 1, and
        // top is layer 2.
        WriteFile(dir_.path() / "layers.txt", "# bottom first\nbase\nmiddle other\ntop\n");
        WriteFile(dir_.path() / "src/base/a.h", "#pragma once\n");
        WriteFile(dir_.path() / "src/middle/b.h", "#include \"base/a.h\"\n");
        WriteFile(dir_.path() / "src/other/c.h", "#include \"middle/b.h\"\n");
        WriteFile(dir_.path() / "src/top/d.cpp", "#include \"middle/b.h\"\n#include <vector>\n");
        // middle/sub is not listed and takes its layer from middle.
        WriteFile(dir_.path() / "src/middle/sub/e.h", "#include \"../b.h\"\n");
    }
    std::vector<LayerViolation> Check() {
        std::string error;
        const auto table = ReadLayerTable(dir_.path() / "layers.txt", error);
        // ASSERT_TRUE needs a function returning void, so a failed read is recorded here and an
        // empty list is returned.
        EXPECT_TRUE(table) << error;
        return table ? CheckLayers(dir_.path() / "src", *table) : std::vector<LayerViolation>{};
    }
    test::TempDir dir_;
};

TEST_F(PlantedTree, DownwardAndSameLayerIncludesPass) {
    EXPECT_TRUE(Check().empty());
}

TEST_F(PlantedTree, AnUpwardIncludeIsNamedWithFileAndLine) {
    // The include stands on the second line to show that lines are counted from 1.
    WriteFile(dir_.path() / "src/base/up.cpp", "// first\n#include \"top/d.cpp\"\n");
    const auto found = Check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "base/up.cpp");
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].included, "top/d.cpp");
}

TEST_F(PlantedTree, AFolderMissingFromTheTableIsReported) {
    // Including base would be allowed from any listed folder, so the missing entry is the only
    // reason to report it.
    WriteFile(dir_.path() / "src/stray/f.cpp", "#include \"base/a.h\"\n");
    const auto found = Check();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].reason.find("stray"), std::string::npos);
}

TEST(LayerTableFile, LongestListedPrefixDecides) {
    LayerTable table{{{"features", 4}, {"features/panels", 10}, {"device", 2}}};
    EXPECT_EQ(table.LayerOf("features/panels/dpi_page"), 10);
    EXPECT_EQ(table.LayerOf("features"), 4);
    EXPECT_EQ(table.LayerOf("device/protocol"), 2);
    EXPECT_FALSE(table.LayerOf("devices"));
}

}  // namespace
}  // namespace pointrix::tests
