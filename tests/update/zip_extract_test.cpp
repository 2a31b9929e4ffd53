/*
 * Builds archives with chosen names, attributes, times and damage, unpacks them into scratch
 * folders and checks what ends up on disk. Name cleaning and the timestamp block are tested as
 * plain text functions; ExtractZip and UnpackZip work on real files. The two differ in how they
 * treat a bad entry: ExtractZip skips one with an unusable name or damaged data, counts it in the
 * report and carries on, while UnpackZip fails as a whole and removes what it had already written.
 * Limits such as the entry size make both refuse the archive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_archives.h"
#include "update/zip_extract.h"

namespace pointrix::update {
namespace {

namespace fs = std::filesystem;
using test::TestZipEntry;

// Every regular file and link below root, as paths relative to it.
std::set<std::string> Listing(const fs::path& root) {
    // A set makes the comparison independent of the order in which the folder is walked. Plain
    // folders are left out, so an empty one does not show up.
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // is_directory follows links, so a link to a folder would be passed over without the
        // second test.
        if (!e.is_directory() || e.is_symlink()) {
            out.insert(fs::relative(e.path(), root).generic_string());
        }
    }
    return out;
}

TEST(CleanEntryName, DropsDrivesRootsAndClimbs) {
    // Both kinds of slash count as separators when roots and climbs are dropped, but a backslash
    // that remains is kept: "\etc\x.txt" becomes "etc\x.txt", and turning it into folders is left
    // to the extraction. Dots inside a name, as in "a..b", are no climb. A bare ".." comes back
    // unchanged, so the caller has to refuse it.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b.txt", "a/b.txt"},
        {"../x.txt", "x.txt"},
        {"..\\x.txt", "x.txt"},
        {"../../a/x.txt", "a/x.txt"},
        {"a/../../x.txt", "x.txt"},
        {"a\\..\\..\\x.txt", "x.txt"},
        {"a\\../x.txt", "x.txt"},
        {"a/..\\x.txt", "x.txt"},
        {"/etc/x.txt", "etc/x.txt"},
        {"\\etc\\x.txt", "etc\\x.txt"},
        {"C:\\Windows\\x.txt", "Windows\\x.txt"},
        {"c:/x.txt", "x.txt"},
        {"C:..\\x.txt", "x.txt"},
        {"C:\\..\\..\\x.txt", "x.txt"},
        {"//server/share/x.txt", "server/share/x.txt"},
        {"a..b/c..", "a..b/c.."},
        {"..", ".."},
    };
    for (const auto& [name, cleaned] : cases) {
        EXPECT_EQ(CleanEntryName(name), cleaned) << name;
    }
}

TEST(ExtractZip, WritesFoldersFilesModesAndTimes) {
    const test::TempDir dir;
    const auto zip = dir / "good.zip";
    const std::string big(100000, 'q');  // several read chunks
    TestZipEntry folder{"docs/", "", 0x10};
    TestZipEntry nested{"docs/deep/readme.txt", "hello"};
    TestZipEntry backslashed{"bin\\tool.sh", "#!/bin/sh\n", 0, true};
    // The Unix mode sits in the upper 16 bits of the attributes, and the permissions checked below
    // come from there.
    backslashed.externalAttributes = (0100755u << 16);
    TestZipEntry readOnly{"ro.txt", "locked", 0x01};
    TestZipEntry dated{"dated.bin", big};
    // DOS times store seconds in steps of two, so an even number survives the round trip.
    dated.dosDateTime = test::DosDateTime(2021, 3, 4, 5, 6, 8);
    TestZipEntry stamped{"stamped.txt", "t"};
    // The flags announce two times, the modification time first and the access time second.
    stamped.extraField = test::ExtendedTimestampField(0x03, {1600000000, 1600000100});
    // No folder attribute is set here; the slash at the end of the name is enough to make it a
    // folder.
    TestZipEntry emptyFolderLike{"empty/", ""};
    ASSERT_TRUE(test::WriteTestZip(
        zip, {folder, nested, backslashed, readOnly, dated, stamped, emptyFolderLike}));

    const auto target = dir / "out";
    ZipExtractReport report;
    ASSERT_TRUE(ExtractZip(zip, target, &report));
    // Seven entries went in: two are folders and five are files. The folders docs/deep and bin,
    // created only to hold files, are not counted.
    EXPECT_EQ(report.files, 5);
    EXPECT_EQ(report.folders, 2);
    EXPECT_EQ(report.failed, 0);
    EXPECT_TRUE(fs::is_directory(target / "docs"));
    EXPECT_TRUE(fs::is_directory(target / "empty"));
    EXPECT_EQ(test::ReadFile(target / "docs/deep/readme.txt"), "hello");
    EXPECT_EQ(test::ReadFile(target / "bin/tool.sh"), "#!/bin/sh\n");
    EXPECT_EQ(test::ReadFile(target / "dated.bin"), big);

    struct stat st {};
    ASSERT_EQ(::stat((target / "bin/tool.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(::stat((target / "ro.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(::stat((target / "dated.bin").c_str(), &st), 0);
    // The expected value goes through the same DosDateTimeToTime, so this checks that the
    // converted time reaches the file.
    EXPECT_EQ(st.st_mtime, DosDateTimeToTime(test::DosDateTime(2021, 3, 4, 5, 6, 8)));
    ASSERT_EQ(::stat((target / "stamped.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1600000000);
    EXPECT_EQ(st.st_atime, 1600000100);
}

TEST(ExtractZip, OverwritesAnExistingFile) {
    const test::TempDir dir;
    const auto zip = dir / "a.zip";
    ASSERT_TRUE(test::WriteTestZip(zip, {{"x.txt", "new"}}));
    // The old text is longer than the new one, so a file that was overwritten but not shortened
    // would show a leftover tail.
    ASSERT_TRUE(test::WriteFile(dir / "out" / "x.txt", "old and longer"));
    ::chmod((dir / "out" / "x.txt").c_str(), 0444);
    // The existing file is read-only by now, so the extraction cannot rely on simply opening it
    // for writing.
    ASSERT_TRUE(ExtractZip(zip, dir / "out"));
    EXPECT_EQ(test::ReadFile(dir / "out" / "x.txt"), "new");
}

// Whatever the entry is called, it lands inside the target folder and nowhere else.
TEST(ExtractZip, ClimbingAndAbsoluteNamesStayInside) {
    const std::pair<const char*, const char*> cases[] = {
        {"../evil.txt", "evil.txt"},
        {"..\\evil.txt", "evil.txt"},
        {"../../sub/evil.txt", "sub/evil.txt"},
        {"..\\..\\sub\\evil.txt", "sub/evil.txt"},
        {"a/../../evil.txt", "evil.txt"},
        {"a\\..\\..\\evil.txt", "evil.txt"},
        {"a/..\\..\\evil.txt", "evil.txt"},
        {"a\\../../evil.txt", "evil.txt"},
        {"a/b/../../../../evil.txt", "evil.txt"},
        {"/tmp/evil.txt", "tmp/evil.txt"},
        {"\\tmp\\evil.txt", "tmp/evil.txt"},
        {"C:/evil.txt", "evil.txt"},
        {"C:\\evil.txt", "evil.txt"},
        {"C:..\\evil.txt", "evil.txt"},
        {"C:../../evil.txt", "evil.txt"},
        {"\\\\server\\share\\evil.txt", "server/share/evil.txt"},
        {"//server/share/evil.txt", "server/share/evil.txt"},
        {"./././evil.txt", "evil.txt"},
        {"sub/./evil.txt", "sub/evil.txt"},
    };
    for (const auto& [name, landing] : cases) {
        const test::TempDir dir;
        const auto box = dir / "box";
        const auto target = box / "target";
        // The archive lies outside box, so that the listing of box holds nothing but what the
        // extraction wrote.
        const auto zip = dir / "hostile.zip";
        ASSERT_TRUE(test::WriteTestZip(zip, {{name, "payload"}}));
        ZipExtractReport report;
        ASSERT_TRUE(ExtractZip(zip, target, &report)) << name;
        EXPECT_EQ(report.files, 1) << name;
        // Listing box instead of target makes a file that climbed one level visible. One that
        // climbed further would be absent from the set, which fails the comparison as well.
        EXPECT_EQ(Listing(box), (std::set<std::string>{std::string("target/") + landing})) << name;
        EXPECT_EQ(test::ReadFile(target / landing), "payload") << name;
    }
}

TEST(ExtractZip, NamesThatPointAtAParentAreSkipped) {
    const test::TempDir dir;
    const auto box = dir / "box";
    const auto zip = dir / "hostile.zip";
    // Five of these names are empty or end in a bare ".." and so name no file; writing to ".."
    // would mean the parent of the target folder.
    ASSERT_TRUE(test::WriteTestZip(
        zip, {{"..", "x"}, {"a/..", "x"}, {"C:..", "x"}, {"\\..", "x"}, {"", "x"}, {"ok", "y"}}));
    ZipExtractReport report;
    // The result is still true with five of six entries failed, so a caller that needs every entry
    // has to read report.failed.
    ASSERT_TRUE(ExtractZip(zip, box / "target", &report));
    EXPECT_EQ(report.files, 1);
    EXPECT_EQ(report.failed, 5);
    EXPECT_EQ(Listing(box), (std::set<std::string>{"target/ok"}));
}

TEST(ExtractZip, LinksBecomePlainFiles) {
    const test::TempDir dir;
    const auto zip = dir / "link.zip";
    const auto outside = dir / "outside.txt";
    ASSERT_TRUE(test::WriteFile(outside, "keep"));
    TestZipEntry link{"link", outside.string(), 0, true};
    // This mode marks the entry as a symbolic link, whose data is the path it points to. The
    // extraction writes that path as the text of an ordinary file.
    link.externalAttributes = (0120777u << 16);
    // A link already in the folder is replaced, not written through.
    TestZipEntry over{"planted", "payload"};
    ASSERT_TRUE(test::WriteTestZip(zip, {link, over}));
    const auto target = dir / "out";
    fs::create_directories(target);
    // Opening planted for writing would follow the link and replace the "keep" in outside.txt, so
    // the link itself has to go first.
    fs::create_symlink(outside, target / "planted");

    ASSERT_TRUE(ExtractZip(zip, target));
    EXPECT_FALSE(fs::is_symlink(target / "link"));
    EXPECT_TRUE(fs::is_regular_file(target / "link"));
    EXPECT_EQ(test::ReadFile(target / "link"), outside.string());
    EXPECT_FALSE(fs::is_symlink(target / "planted"));
    EXPECT_EQ(test::ReadFile(target / "planted"), "payload");
    EXPECT_EQ(test::ReadFile(outside), "keep");
}

TEST(ExtractZip, TruncatedOrBrokenArchivesFailCleanly) {
    const test::TempDir dir;
    const auto good = dir / "good.zip";
    std::string data(50000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Each byte depends only on its index, so every run builds the same data. Varied bytes
        // also keep the entry long if it is compressed, which the damage further down relies on.
        data[i] = static_cast<char>((i * 131) ^ (i >> 5));
    }
    ASSERT_TRUE(test::WriteTestZip(good, {{"a.bin", data}, {"b.txt", "second"}}));
    const std::string bytes = test::ReadFile(good);
    // Keeps bytes.size() - 30 from wrapping below zero and makes the four cut lengths differ, so
    // each gets its own target folder.
    ASSERT_GT(bytes.size(), 100u);

    // Cut anywhere before the end of the central directory: the archive does not open.
    for (const std::size_t keep :
         {std::size_t{0}, std::size_t{10}, bytes.size() / 2, bytes.size() - 30}) {
        const auto cut = dir / "cut.zip";
        // In an archive without a comment the end record takes 22 bytes, so cutting 30 also
        // removes the last 8 bytes of the central directory.
        ASSERT_TRUE(test::WriteFile(cut, bytes.substr(0, keep)));
        const auto target = dir / ("cut" + std::to_string(keep));
        EXPECT_FALSE(ExtractZip(cut, target)) << keep;
        EXPECT_FALSE(fs::exists(target / "a.bin")) << keep;
    }
    // Without the last byte of the end record the entries are all there; whatever is written
    // is whole.
    const auto almost = dir / "almost.zip";
    ASSERT_TRUE(test::WriteFile(almost, bytes.substr(0, bytes.size() - 1)));
    // Whether the archive still opens is left open; only a half-written a.bin would be wrong.
    if (ExtractZip(almost, dir / "almost")) {
        EXPECT_EQ(test::ReadFile(dir / "almost" / "a.bin"), data);
    }

    // Damaged data inside an entry: that entry fails and leaves nothing, the rest is written.
    std::string damaged = bytes;
    // a.bin comes first and its local header and name take 30 + 5 bytes, so offsets 200 to 259
    // fall into its data. The central directory stays intact, which is why b.txt can still be
    // found.
    for (std::size_t i = 200; i < 260; ++i) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    }
    const auto broken = dir / "broken.zip";
    ASSERT_TRUE(test::WriteFile(broken, damaged));
    ZipExtractReport report;
    ASSERT_TRUE(ExtractZip(broken, dir / "broken", &report));
    EXPECT_EQ(report.failed, 1);
    EXPECT_FALSE(fs::exists(dir / "broken" / "a.bin"));
    EXPECT_EQ(test::ReadFile(dir / "broken" / "b.txt"), "second");

    EXPECT_FALSE(ExtractZip(dir / "missing.zip", dir / "m"));
    ASSERT_TRUE(test::WriteFile(dir / "text.zip", "this is not an archive"));
    EXPECT_FALSE(ExtractZip(dir / "text.zip", dir / "t"));
}

TEST(UnpackZip, AllOrNothing) {
    const test::TempDir dir;
    TestZipEntry bad{"deep/b.bin", std::string(5000, 'b')};
    bad.wrongCrc = true;
    TestZipEntry bomb{"c.bin", "c"};
    // Only the declared size is 2 GiB; the data is one byte. The 64-bit operand is needed because
    // 2 << 30 does not fit into a 32-bit int.
    bomb.declaredSize = std::uint64_t{2} << 30;
    TestZipEntry locked{"d.bin", "d"};
    locked.markedEncrypted = true;
    struct Case {
        const char* name;
        std::vector<TestZipEntry> entries;
        ZipFailure failure;
    };
    const Case cases[] = {
        {"a later entry fails its CRC", {{"a/one.txt", "one"}, bad}, ZipFailure::kBadCrc},
        {"a 2 GiB entry", {{"a/one.txt", "one"}, bomb}, ZipFailure::kTooLarge},
        {"an encrypted entry", {{"a/one.txt", "one"}, locked}, ZipFailure::kEncrypted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto zip = dir / "hostile.zip";
        ASSERT_TRUE(test::WriteTestZip(zip, c.entries));
        const auto target = dir / "out";
        // create_directories returns true only if it created something, so this also relies on the
        // remove_all at the end of the previous round.
        ASSERT_TRUE(fs::create_directories(target));
        const ZipUnpack result = UnpackZip(zip, target);
        EXPECT_EQ(result.failure, c.failure) << ZipFailureText(result.failure);
        // The good a/one.txt comes before the bad entry in each archive, so an empty folder means
        // that finished files are taken back too.
        EXPECT_TRUE(fs::is_empty(target)) << "the first entry and its folder are gone again";
        EXPECT_TRUE(result.written.empty());
        fs::remove_all(target);
    }
    // Only the named entries, wherever a climbing name puts them.
    const auto zip = dir / "good.zip";
    // The oversized entry is included but not asked for; the success below shows that entries
    // outside the selection do not fail the archive.
    ASSERT_TRUE(test::WriteTestZip(zip, {{"../keep.txt", "k"}, {"other.txt", "o"}, bomb}));
    ZipUnpackRules rules;
    // Selection works on the cleaned name, so "keep.txt" picks the entry stored as "../keep.txt".
    rules.only = {"keep.txt"};
    const ZipUnpack result = UnpackZip(zip, dir / "sel", rules);
    ASSERT_TRUE(result.Succeeded()) << ZipFailureText(result.failure);
    EXPECT_EQ(Listing(dir / "sel"), (std::set<std::string>{"keep.txt"}));
    // The bounds hold for the lenient form too.
    EXPECT_FALSE(ExtractZip(zip, dir / "all"));
    // The target folder is not even created, so the refusal comes before anything is written.
    EXPECT_FALSE(fs::exists(dir / "all"));
}

TEST(ReadExtendedTimes, ReadsOnlyWhatTheBlockHolds) {
    const auto full = ReadExtendedTimes(test::ExtendedTimestampField(0x07, {10, 20, 30}));
    EXPECT_EQ(full.modified, 10);
    EXPECT_EQ(full.accessed, 20);
    EXPECT_EQ(full.created, 30);
    // Central records announce three times but hold one.
    const auto shortBlock = ReadExtendedTimes(test::ExtendedTimestampField(0x07, {10}));
    EXPECT_EQ(shortBlock.modified, 10);
    EXPECT_FALSE(shortBlock.accessed);
    // With only the access flag set, the single stored time belongs to accessed and must not be
    // read as the modification time.
    const auto accessOnly = ReadExtendedTimes(test::ExtendedTimestampField(0x02, {20}));
    EXPECT_FALSE(accessOnly.modified);
    EXPECT_EQ(accessOnly.accessed, 20);
    // Another block first, then a block whose size runs past the end.
    const std::string other = std::string("\x0a\x00\x02\x00zz", 6);
    EXPECT_EQ(ReadExtendedTimes(other + test::ExtendedTimestampField(0x01, {5})).modified, 5);
    // The header announces 9 bytes but only 2 follow, so nothing is read from the block.
    EXPECT_FALSE(ReadExtendedTimes(std::string("\x55\x54\x09\x00\x01\x05", 6)).modified);
}

}  // namespace
}  // namespace pointrix::update
