// Hostile files given to pointrixctl: each is refused with a clear message, in bounded
// memory, and leaves the settings store as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store/settings_database.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Each level costs 7 bytes, 3 to open and 4 to close, so 1500000 levels give about 10.5 MB and
// 100000 about 700 KB. The second stays below a 4 MiB size limit and can only be refused for its
// depth.
std::string Nested(std::size_t depth, const std::string& root) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">";
    text.reserve(depth * 9 + 64);
    for (std::size_t i = 0; i < depth; ++i) {
        text += "<a>";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        text += "</a>";
    }
    return text + "</" + root + ">\n";
}

// A file of that size whose blocks are never written.
bool Sparse(const fs::path& file, std::uintmax_t size) {
    // The temporary stream is closed at the end of this statement, so the byte is on file before
    // the size is changed. Growing the file then adds a tail that reads as zeros.
    std::ofstream(file, std::ios::binary).put('x');
    std::error_code ec;
    fs::resize_file(file, size, ec);
    return !ec;
}

// Every command works on a private copy of the product data and on a store below tmp_, so a case
// may overwrite the shipped files freely.
class HostileInputs : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(tmp_ / "run");
        setenv("XDG_RUNTIME_DIR", (tmp_ / "run").c_str(), 1);
        fs::copy(ProductDataDir(), product_, fs::copy_options::recursive);
        // This plain command does two jobs: it creates the store that refused commands must leave
        // alone, and its peak memory becomes the baseline.
        const auto made = Run({"profile", "list"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // In KiB. Each case may use up to 64 * 1024 KiB, or 64 MiB, more than this, so loading the
        // 300 MB state file whole would show.
        baselineKb_ = made.peakRssKb;
        // A zero would mean that nothing was measured, and the memory limit would rest on no real
        // figure.
        ASSERT_GT(baselineKb_, 0);
        ASSERT_TRUE(fs::exists(Store()));
    }

    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--config-dir", (tmp_ / "cfg").string(), "--data-dir",
                                   (tmp_ / "data").string(), "--product-dir", product_.string()});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    }
    fs::path Store() const { return store::SettingsDatabase::DatabasePath(tmp_ / "data", "vireo"); }

    TempDir tmp_;
    // Built from tmp_, which therefore has to stay declared before it: members are initialised in
    // order of declaration.
    fs::path product_ = tmp_ / "product";
    long baselineKb_ = 0;
};

TEST_F(HostileInputs, AreRefusedInBoundedMemoryAndChangeNothing) {
    // No process ever writes to this fifo. A plain blocking open for reading would wait forever,
    // so the type of the file has to be checked without such an open.
    const fs::path fifo = tmp_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path loop = tmp_ / "loop.xml";
    // The two links point at each other, so the path exists as a link but never resolves to a
    // file.
    fs::create_symlink(tmp_ / "loop2.xml", loop);
    fs::create_symlink(loop, tmp_ / "loop2.xml");
    const fs::path config = product_ / "config.xml";
    const std::string shippedConfig = ReadFile(config);
    const fs::path vireo = product_ / "device" / "vireo.xml";
    const std::string shippedVireo = ReadFile(vireo);
    // Removing the file first means that a new one is created, whatever permissions the copied one
    // had.
    auto replace = [](const fs::path& file, const std::string& text) {
        fs::remove(file);
        return WriteFile(file, text);
    };
    struct Case {
        const char* name;
        // Runs just before its own case, so the large files are built one at a time. It returns
        // false when the file could not be prepared; cases whose file already exists just return
        // true.
        std::function<bool()> arrange;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    const std::string sim = "--simulate";
    const Case cases[] = {
        {"product configuration of 10 MB nested elements",
         [&] { return replace(config, Nested(1500000, "config")); },
         {"catalog"},
         1,
         "is too large (over 4 MiB)"},
        {"product configuration nested past the cap",
         [&] { return replace(config, Nested(100000, "config")); },
         {"catalog"},
         1,
         "nests elements deeper than 64 levels"},
        {"device description nested past the cap",
         [&] { return replace(vireo, Nested(5000, "mouse")); },
         {"describe", "vireo"},
         1,
         "nests elements deeper than 64 levels"},
        {"simulator state that is a fifo",
         [] { return true; },
         {sim, "vireo", "--sim-state", fifo.string(), "info"},
         1,
         "not a regular file"},
        {"simulator state that is /dev/zero",
         [] { return true; },
         {sim, "vireo", "--sim-state", "/dev/zero", "info"},
         1,
         "not a regular file"},
        {"simulator state of 300 MB",
         [&] { return Sparse(tmp_ / "big.state", 300u << 20); },
         {sim, "vireo", "--sim-state", (tmp_ / "big.state").string(), "info"},
         1,
         "too large"},
        {"profile file of 10 MB nested elements",
         [&] { return WriteFile(tmp_ / "deep.xml", Nested(1500000, "profile")); },
         {"profile", "import", "2", (tmp_ / "deep.xml").string()},
         1,
         "too large"},
        {"macro file nested past the cap",
         [&] { return WriteFile(tmp_ / "deep-macro.xml", Nested(70, "macro")); },
         {"macro", "import", (tmp_ / "deep-macro.xml").string()},
         1,
         "too deeply"},
        {"profile file that is a fifo",
         [] { return true; },
         {"profile", "import", "2", fifo.string()},
         1,
         "not a regular file"},
        {"profile file in a loop of links",
         [] { return true; },
         {"profile", "import", "2", loop.string()},
         1,
         "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a product file broken by an earlier case would be what refuses the next
        // command, and the wrong message would appear.
        ASSERT_TRUE(replace(config, shippedConfig) && replace(vireo, shippedVireo));
        // A failed arrangement ends the whole test, as a refusal would prove nothing without its
        // hostile file.
        ASSERT_TRUE(c.arrange());
        const std::string before = ReadFile(Store());
        const ProcessResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one newline: the message is a single line, with no second error after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Refused before the bytes are parsed or read: no more memory than a plain command.
        EXPECT_LT(r.peakRssKb, baselineKb_ + 64 * 1024) << "peak " << r.peakRssKb << " KiB";
        // Compared inside EXPECT_TRUE so that a mismatch does not print two binary databases.
        EXPECT_TRUE(ReadFile(Store()) == before) << "the store changed";
    }
}

}  // namespace
}  // namespace pointrix::test
