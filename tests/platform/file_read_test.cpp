#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_read.h"
#include "platform/xml_nesting.h"
#include "support/temp_dir.h"

namespace pointrix {
namespace {

namespace fs = std::filesystem;

TEST(ReadFileCapped, OnlyRegularFilesUpToTheCap) {
    const test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir / "small.txt", "hello"));
    ASSERT_TRUE(test::WriteFile(dir / "big.txt", std::string(5000, 'x')));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "small.txt", dir / "link.txt");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    struct Case {
        fs::path file;
        LinkRule links;
        FileReadStatus status;
    };
    const Case cases[] = {
        {dir / "small.txt", LinkRule::kFollow, FileReadStatus::Ok},
        {dir / "big.txt", LinkRule::kFollow, FileReadStatus::TooLarge},
        {dir / "absent.txt", LinkRule::kFollow, FileReadStatus::Missing},
        {dir / "fifo", LinkRule::kFollow, FileReadStatus::NotRegular},  // and no hang
        {"/dev/zero", LinkRule::kFollow, FileReadStatus::NotRegular},
        {dir.path(), LinkRule::kFollow, FileReadStatus::NotRegular},
        {dir / "link.txt", LinkRule::kFollow, FileReadStatus::Ok},
        {dir / "link.txt", LinkRule::kRefuse, FileReadStatus::Link},
        {dir / "loop-a", LinkRule::kFollow, FileReadStatus::LinkLoop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const FileReadResult read = ReadFileCapped(c.file, 4096, c.links);
        EXPECT_EQ(read.status, c.status) << DescribeFileReadStatus(read.status);
        EXPECT_EQ(read.ok() ? read.bytes : std::string(), read.ok() ? "hello" : "");
    }
}

TEST(XmlNesting, CountsOnlyOpenElements) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<e a=\"1\">";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</e>";
        }
        return text;
    };
    auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (const char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    const std::string flat = "<r>" + std::string(5000, ' ') + [] {
        std::string many;
        for (int i = 0; i < 1000; ++i) {
            many += "<x/><y></y>";
        }
        return many;
    }() + "</r>";
    struct Case {
        const char* name;
        std::string text;
        bool tooDeep;
    };
    const Case cases[] = {
        {"at the cap", nested(64), false},
        {"one past it", nested(65), true},
        {"many siblings", flat, false},
        {"UTF-16 past the cap", utf16(nested(65)), true},
        {"UTF-16 at the cap", utf16(nested(64)), false},
        {"tags inside comments, CDATA and quotes",
         "<r><!-- " + nested(100) + " --><![CDATA[" + nested(100) + "]]><e v='" + nested(100) +
             "'/><?pi " + nested(100) + " ?></r>",
         false},
        {"a declaration with a subset", "<!DOCTYPE r [<!ENTITY a \"<b>\">]>" + nested(10), false},
        {"never closed",
         [] {
             std::string open;
             for (int i = 0; i < 100; ++i) {
                 open += "<a>";
             }
             return open;
         }(),
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlNestsDeeperThan(c.text), c.tooDeep) << c.name;
    }
}

}  // namespace
}  // namespace pointrix
