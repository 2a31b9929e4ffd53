/*
 * Checks what desktops and software centres read about the program: the desktop entry, the
 * AppStream metainfo, its screenshots and the translations of both texts, and renders the manual
 * pages too. No install is needed, since the tests read files of the source and build trees. Two
 * tests make their own comparisons first and then hand the file to an outside validator; without
 * that tool they end as skipped, but a comparison that failed before still counts. DesktopValue is
 * the small reader that the desktop entry checks share.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "packaging_paths.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

const fs::path kPackaging = fs::path(POINTRIX_SOURCE_DIR) / "data/packaging";
const std::string kAppId = POINTRIX_APP_ID;

// Finds a key by the newline before it and the "=" after it, so "Comment" matches neither
// "Comment[de]=" nor a key that merely ends in it. The newline also means that a key on the very
// first line is not found; a desktop entry has its group header there. The first match in the text
// wins, and a missing key gives the same empty string as an empty value.
std::string DesktopValue(const std::string& entry, const std::string& key) {
    const std::string prefix = "\n" + key + "=";
    const auto at = entry.find(prefix);
    if (at == std::string::npos) {
        return {};
    }
    const auto begin = at + prefix.size();
    // On a last line without a newline find gives npos, and npos - begin is still more than what
    // is left, so substr stops at the end of the text.
    return entry.substr(begin, entry.find('\n', begin) - begin);
}

TEST(DesktopFiles, DesktopEntryIsValidAndStartsTheProgram) {
    const fs::path file = kPackaging / (kAppId + ".desktop");
    const std::string entry = ReadFile(file);
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(DesktopValue(entry, "Exec"), "pointrix");
    EXPECT_EQ(DesktopValue(entry, "Icon"), kAppId);
    EXPECT_EQ(DesktopValue(entry, "Type"), "Application");

    const std::string validate = FindTool("desktop-file-validate");
    if (validate.empty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    const auto run = RunProcess(validate, {file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The output is searched as well, so that a reported error fails the test even if the exit
    // code is 0.
    EXPECT_EQ(run.out.find("error"), std::string::npos) << run.out;
}

TEST(DesktopFiles, MetainfoNamesTheDesktopEntryAndThisRelease) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(POINTRIX_METAINFO_FILE));
    // pugixml gives a null node for a missing child, and reading from it gives empty strings. A
    // missing tag therefore shows up as a failed comparison below, not as a crash.
    const auto component = doc.child("component");
    EXPECT_STREQ(component.attribute("type").value(), "desktop-application");
    EXPECT_EQ(std::string(component.child_value("id")), kAppId);
    EXPECT_EQ(std::string(component.child("launchable").child_value()), kAppId + ".desktop");
    // The newest release comes first and must be the version being built.
    EXPECT_STREQ(component.child("releases").child("release").attribute("version").value(),
                 POINTRIX_VERSION);

    const std::string appstream = FindTool("appstreamcli");
    if (appstream.empty()) {
        GTEST_SKIP() << "appstreamcli is not installed";
    }
    // --no-net keeps the validator from fetching the links in the file, so the result does not
    // depend on a network. --pedantic asks for the lowest level of hints too.
    const auto run =
        RunProcess(appstream, {"validate", "--pedantic", "--no-net", POINTRIX_METAINFO_FILE});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // What is left are the two hints we cannot act on: the capital of the application id
    // (installed file names depend on it) and, before AppStream 1.0, the <developer> tag
    // that <developer_name> stands in for.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // A finding starts with the letter of its severity; other lines, such as the summary, are
        // passed over.
        if (line.rfind("I: ", 0) == 0 || line.rfind("P: ", 0) == 0 || line.rfind("W: ", 0) == 0 ||
            line.rfind("E: ", 0) == 0) {
            const bool known = line.find("cid-contains-uppercase-letter") != std::string::npos ||
                               line.find("unknown-tag developer") != std::string::npos;
            EXPECT_TRUE(known) << line;
        }
    }
}

TEST(DesktopFiles, MetainfoScreenshotsAreTheShippedImages) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(POINTRIX_METAINFO_FILE));
    const auto component = doc.child("component");
    // The older tag and its newer form have to carry the same name, whichever of them a software
    // centre reads.
    EXPECT_STREQ(component.child_value("developer_name"),
                 component.child("developer").child_value("name"));
    int shots = 0;
    for (const auto shot : component.child("screenshots").children("screenshot")) {
        const auto image = shot.child("image");
        const std::string url = image.child_value();
        SCOPED_TRACE(url);
        const std::string prefix = "https://pointrix.example/screenshots/";
        // This has to be an ASSERT: the substr below starts at the prefix's length and would throw
        // for a shorter address.
        ASSERT_EQ(url.rfind(prefix, 0), 0u);
        const fs::path png = kPackaging / "screenshots" / url.substr(prefix.size());
        const auto size = PngSize(png);
        ASSERT_TRUE(size) << png;
        // as_int gives 0 for a missing attribute, so an image without a declared width or height
        // fails here.
        EXPECT_EQ(size->first, image.attribute("width").as_int());
        EXPECT_EQ(size->second, image.attribute("height").as_int());
        EXPECT_FALSE(std::string(shot.child_value("caption")).empty());
        ++shots;
    }
    // Without this, metainfo with no screenshots would pass, as the loop would check nothing.
    EXPECT_GE(shots, 1);
}

// The locale name menus and software centres use for each language file.
const std::map<int, std::string> kLocaleOfLanguage = {
    {1028, "zh_TW"}, {1031, "de"},    {1036, "fr"}, {1040, "it"}, {1041, "ja"},    {1042, "ko"},
    {1045, "pl"},    {1046, "pt_BR"}, {1049, "ru"}, {1055, "tr"}, {2052, "zh_CN"}, {3082, "es"},
};

// Every language Pointrix ships is also spoken by its menu entry and its
// software-centre summary.
TEST(DesktopFiles, EntryAndMetainfoAreTranslatedForEveryShippedLanguage) {
    const std::string entry = ReadFile(kPackaging / (kAppId + ".desktop"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(POINTRIX_METAINFO_FILE));
    std::set<std::string> summaries;
    for (auto summary : doc.child("component").children("summary")) {
        // The untranslated summary has no xml:lang and adds an empty string, which equals no
        // locale name in the table.
        summaries.insert(summary.attribute("xml:lang").value());
    }
    int checked = 0;
    std::error_code ec;
    for (const auto& file :
         fs::directory_iterator(fs::path(POINTRIX_SOURCE_DIR) / "data/language", ec)) {
        // 1033 has no row in the table above, so it must be passed over before the lookup.
        if (file.path().extension() != ".lan" || file.path().stem() == "1033") {
            continue;
        }
        // The file's name is its language number: "1031.lan" gives 1031 and then "de", so the keys
        // looked for are "GenericName[de]" and so on. A name that does not start with a number
        // makes stoi throw, which fails the test.
        const auto locale = kLocaleOfLanguage.find(std::stoi(file.path().stem().string()));
        ASSERT_NE(locale, kLocaleOfLanguage.end())
            << file.path().filename() << ": add its locale name here and translate the entries";
        for (const char* key : {"GenericName", "Comment", "Keywords"}) {
            const std::string translated =
                DesktopValue(entry, std::string(key) + "[" + locale->second + "]");
            EXPECT_FALSE(translated.empty()) << key << "[" << locale->second << "]";
            // A copy of the untranslated text is not empty and would pass the check above, but it
            // fails here.
            EXPECT_NE(translated, DesktopValue(entry, key)) << key << "[" << locale->second << "]";
        }
        EXPECT_TRUE(summaries.contains(locale->second)) << "summary xml:lang=" << locale->second;
        ++checked;
    }
    // If the folder cannot be opened, ec is set and the loop has no rounds; the two checks here
    // turn that into a failure.
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_GE(checked, 1);
}

TEST(DesktopFiles, ManualsRenderWithoutWarnings) {
    const std::string man = FindTool("man");
    if (man.empty()) {
        GTEST_SKIP() << "man is not installed";
    }
    // pointrixctl's page is the one the build printed from the tool.
    for (const fs::path& page : {kPackaging / "man/pointrix.1",
                                 fs::path(POINTRIX_BUILD_DIR) / "packaging/man/pointrixctl.1"}) {
        SCOPED_TRACE(page.string());
        // -l takes a file path instead of a page name, and -Z stops before the output is made
        // ready for a terminal. The fixed encoding and device keep the result apart from the
        // locale of the machine.
        const auto run =
            RunProcess(man, {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page.string()});
        EXPECT_EQ(run.exitCode, 0);
        // Formatting warnings go to the error stream and need not change the exit code, so this is
        // the check that catches them.
        EXPECT_TRUE(run.err.empty()) << run.err;
        EXPECT_FALSE(run.out.empty());
    }
}

}  // namespace
}  // namespace pointrix::test
