// The shipped pictures: the skin files the windows name, the application
// icons, and every model picture the product data points at.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;

// Checks the shipped pictures against the names and sizes that the rest of the product data relies
// on. Two readers, SvgSize and PngSize, reduce a file to a Size or to nullopt, and the tests
// compare that result with fixed numbers, with the number in a file name, or with coordinates from
// the device descriptions. The tests only read below ProductDataDir() and share no state, so they
// can run in any order.
struct Size {
    double width = 0;
    double height = 0;
};

// The drawing size of an SVG file; nullopt when it is not a well-formed SVG
// with a positive width and height.
std::optional<Size> SvgSize(const fs::path& file, std::string* fault) {
    pugi::xml_document doc;
    const auto parsed = doc.load_file(file.c_str());
    if (!parsed) {
        *fault = parsed.description();
        return std::nullopt;
    }
    const auto svg = doc.document_element();
    // pugixml keeps a namespace prefix in the name, so a root written as svg:svg is turned down
    // too.
    if (std::string(svg.name()) != "svg") {
        *fault = "root element is not svg";
        return std::nullopt;
    }
    // strtod takes the leading number and ignores what follows, so "1300px" gives 1300. A missing
    // attribute reads as an empty string and gives 0, which the check below rejects.
    const Size size{std::strtod(svg.attribute("width").value(), nullptr),
                    std::strtod(svg.attribute("height").value(), nullptr)};
    if (size.width <= 0 || size.height <= 0) {
        *fault = "no positive width and height";
        return std::nullopt;
    }
    return size;
}

void ExpectSvg(const fs::path& file) {
    std::string fault;
    // The message is streamed only after the condition has run, so fault is already filled in when
    // it is printed. The failure is not fatal, and a caller's loop goes on to the next file.
    EXPECT_TRUE(SvgSize(file, &fault).has_value()) << file << ": " << fault;
}

// Width and height from a PNG's header; nullopt when it is not a PNG.
std::optional<Size> PngSize(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    // 24 bytes cover the 8-byte signature, the chunk's length and type at 8 and 12, and the width
    // and height at 16 and 20. The size test comes first so that no later read passes the end.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // PNG stores the high byte first: 00 00 01 00 becomes 256. Without the cast, a byte
            // from 0x80 up could be sign-extended where char is signed and overwrite the higher
            // bits.
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return static_cast<double>(v);
    };
    return Size{be32(16), be32(20)};
}

TEST(Pictures, SkinFilesTheWindowsNameAreShipped) {
    const fs::path skin = ProductDataDir() / "skin";
    for (const char* name :
         {"pointrix.svg", "tray.svg", "logo.svg", "main_bkg.svg", "icon/tab_home.svg",
          "icon/tab_key.svg", "icon/tab_dpi.svg", "icon/tab_macro.svg", "icon/tab_light.svg",
          "icon/tab_set.svg", "icon/tab_setting.svg"}) {
        ASSERT_TRUE(fs::is_regular_file(skin / name)) << name;
        ExpectSvg(skin / name);
    }
    std::string fault;
    const auto background = SvgSize(skin / "main_bkg.svg", &fault);
    ASSERT_TRUE(background.has_value()) << fault;
    EXPECT_EQ(background->width, 1300);
    EXPECT_EQ(background->height, 788);
}

TEST(Pictures, EverySvgIsWellFormed) {
    for (const char* folder : {"skin", "device"}) {
        std::error_code ec;
        // Both the constructor and increment report errors through ec instead of throwing; a plain
        // ++ could throw.
        for (auto it = fs::recursive_directory_iterator(ProductDataDir() / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && it->path().extension() == ".svg") {
                ExpectSvg(it->path());
            }
        }
    }
}

// Desktop menus and docks take each icon at the size its name states.
TEST(Pictures, ApplicationIconPngsHaveTheirNamedSize) {
    const std::regex iconName(R"(pointrix-(\d+)\.png)");
    int icons = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ProductDataDir() / "skin", ec)) {
        std::smatch m;
        // The match results point into this string, so it has to be a named variable that lives
        // until m[1] is read.
        const std::string name = entry.path().filename().string();
        // The whole name must match: pointrix-48.png yields 48, while pointrix.svg is passed over.
        if (!std::regex_match(name, m, iconName)) {
            continue;
        }
        ++icons;
        const double px = std::stod(m[1].str());
        const auto size = PngSize(entry.path());
        ASSERT_TRUE(size.has_value()) << name << " is not a PNG";
        EXPECT_EQ(size->width, px) << name;
        EXPECT_EQ(size->height, px) << name;
    }
    // Without the count, a folder with no matching name would pass unnoticed.
    EXPECT_GT(icons, 0) << "no rendered application icon";
}

// Catalog pictures and button-page pictures are named relative to the device folder.
TEST(Pictures, EveryModelPictureOfTheProductDataExists) {
    const fs::path device = ProductDataDir() / "device";
    pugi::xml_document config;
    if (config.load_file((ProductDataDir() / "config.xml").c_str())) {
        for (auto mouse : config.select_nodes("/config/device/mouse")) {
            const std::string image = mouse.node().attribute("image").value();
            EXPECT_FALSE(image.empty()) << mouse.node().attribute("name").value();
            // An empty name would resolve to the device folder itself and report the same entry a
            // second time.
            if (!image.empty()) {
                EXPECT_TRUE(fs::is_regular_file(device / image)) << image;
            }
        }
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(device, ec)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        pugi::xml_document description;
        ASSERT_TRUE(description.load_file(entry.path().c_str())) << entry.path();
        // Missing nodes and attributes yield an empty string in pugixml, so a description without
        // a picture is skipped below.
        const std::string image =
            description.child("mouse").child("image_file").attribute("mouse_img").value();
        if (image.empty()) {
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(device / image))
            << entry.path().filename() << ": " << image;
    }
}

// A button's leader line runs from (A, C) to (B, C) of the button-page picture;
// both ends must lie on the picture or the label points into nothing.
TEST(Pictures, ButtonLeaderLinesLieOnTheModelPicture) {
    const fs::path device = ProductDataDir() / "device";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(device, ec)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        pugi::xml_document description;
        ASSERT_TRUE(description.load_file(entry.path().c_str())) << entry.path();
        const auto mouse = description.child("mouse");
        const fs::path picture = device / mouse.child("image_file").attribute("mouse_img").value();
        // An empty mouse_img leaves a path without extension and is skipped here, as are pictures
        // that SvgSize cannot measure.
        if (picture.extension() != ".svg" || !fs::is_regular_file(picture)) {
            continue;
        }
        std::string fault;
        const auto size = SvgSize(picture, &fault);
        ASSERT_TRUE(size.has_value()) << picture << ": " << fault;
        for (auto key : mouse.child("mouse_key").children("key")) {
            const std::string rect = key.attribute("rect").value();
            double a = 0, b = 0, c = 0;
            // "120#340#88" gives a = 120, b = 340, c = 88. With a part missing, sscanf returns
            // less than 3 and the test stops there.
            ASSERT_EQ(std::sscanf(rect.c_str(), "%lf#%lf#%lf", &a, &b, &c), 3)
                << entry.path().filename() << ": rect \"" << rect << "\"";
            // The edges count as inside: on a picture 400 wide, an x of 400 passes and 401 fails.
            for (double x : {a, b}) {
                EXPECT_TRUE(x >= 0 && x <= size->width && c >= 0 && c <= size->height)
                    << entry.path().filename() << ": button " << key.attribute("name").value()
                    << " rect " << rect << " leaves the " << size->width << "x" << size->height
                    << " picture";
            }
        }
    }
}

}  // namespace
}  // namespace pointrix::test
