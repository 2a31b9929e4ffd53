/*
 * Checks how pointrixctl looks up a numbered text in the language files and how it picks the
 * language. The fixture writes a small product folder with one plain and one UTF-16 language file,
 * and Run points the program at it and at an initially empty configuration folder. The last test
 * uses the real product folder instead and is skipped while that has no language files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

std::string Ctl() {
    return (BinDir() / "pointrixctl").string();
}

class TextCommand : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFile(tmp_ / "p" / "config.xml",
                              R"(<config><language.info default_lan="1033">
                                 <lan value="1033"/><lan value="2052"/></language.info>
                                 <software caption="Pointrix"/></config>)"));
        ASSERT_TRUE(WriteFile(tmp_ / "p" / "language" / "1033.lan",
                              "[LAN]\n61=Profile\n62=\n" + std::string(300, 'x') + "=long key\n"));
        // UTF-16 LE with BOM: "[LAN]\n61=配置"
        static const char kUtf16[] =
            "\xFF\xFE[\0L\0A\0N\0]\0\n\0"
            "6\0"
            "1\0=\0\x4D\x91\x6E\x7F";
        // The array has null bytes inside, so the length is passed explicitly: sizeof is 25, and
        // one less drops only the final terminator. The literal is split before 6 and 1 because a
        // digit right after \0 would become part of the octal escape.
        ASSERT_TRUE(WriteFile(tmp_ / "p" / "language" / "2052.lan",
                              std::string(kUtf16, sizeof kUtf16 - 1)));
    }
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--product-dir", (tmp_ / "p").string(), "--config-dir",
                                   (tmp_ / "cfg").string()});
        return RunProcess(Ctl(), args);
    }
    TempDir tmp_;
};

TEST_F(TextCommand, PrintsTheTextOfTheChosenLanguage) {
    // With neither --lang nor stored settings, the default_lan of config.xml decides.
    auto r = Run({"text", "61"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Profile\n");
    r = Run({"--lang", "2052", "text", "61"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "配置\n");
    // The stored language counts when --lang is not given.
    ASSERT_TRUE(WriteFile(tmp_ / "cfg" / "settings.ini", "[settings]\nLCID=2052\n"));
    EXPECT_EQ(Run({"text", "61"}).out, "配置\n");
    // An empty text exists.
    r = Run({"--lang", "1033", "text", "62"});
    // The option wins over the stored 2052. Text 62 is present but empty, so it succeeds with a
    // blank line, while the absent 63 fails in the next test.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\n");
}

TEST_F(TextCommand, Failures) {
    // Exit code 1 means a well-formed request found no text or no language file; 2 means the
    // arguments themselves were wrong.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* mentions;
    } cases[] = {
        {{"text", "63"}, 1, "text 63"}, {{"--lang", "1041", "text", "61"}, 1, "1041.lan"},
        {{"text", "abc"}, 2, "abc"},    {{"text", "6 1"}, 2, "6 1"},
        {{"text"}, 2, "number"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.mentions;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // The first newline must also be the last character. An empty error text would slip
        // through here, since both sides become npos, but the search for the mentioned words has
        // already caught that.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(TextCommandShipped, ProfileWordInBothLanguages) {
    if (!std::filesystem::exists(ProductDataDir() / "language" / "1033.lan")) {
        GTEST_SKIP() << "no shipped language files yet";
    }
    TempDir tmp;
    for (const char* lang : {"1033", "2052"}) {
        const auto r = RunProcess(Ctl(), {"--config-dir", tmp.path().string(), "--product-dir",
                                          ProductDataDir().string(), "--lang", lang, "text", "61"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // One byte would be just the newline, so this asks for some text without fixing its
        // wording.
        EXPECT_GT(r.out.size(), 1u);
    }
}

}  // namespace
}  // namespace pointrix::test
