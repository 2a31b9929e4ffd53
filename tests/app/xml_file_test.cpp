/*
 * Loads small XML files through one loader under two rule sets and checks the status each gives.
 * Every case is written to the same temporary file, loaded with the product rules, then loaded
 * again with the exchange rules into the same document. Missing files, directories and oversized
 * files follow the table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/xml_file.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

// The one loader under the product rules and the stricter exchange rules.
TEST(XmlFile, ProductAndExchangeRules) {
    const XmlFileRules product;
    // The exchange rules allow 4 MiB and set the strict flag, under which bytes that are not UTF-8
    // and a second root are refused.
    const XmlFileRules exchange{std::size_t{4} << 20, true};
    std::string deep;
    // The 70 elements are never closed, yet the expected status is kTooDeep, not the kMalformed
    // that the short truncated case gets.
    for (int i = 0; i < 70; ++i) {
        deep += "<a>";
    }
    struct Case {
        const char* name;
        std::string bytes;
        XmlLoadStatus asProduct;
        XmlLoadStatus asExchange;
    };
    // The UTF-16 text holds zero bytes, so its length is given: a 2-byte mark plus four 2-byte
    // characters is 10.
    const Case cases[] = {
        {"plain", "<a b=\"1\"/>", XmlLoadStatus::kOk, XmlLoadStatus::kOk},
        {"UTF-8 mark", "\xEF\xBB\xBF<a/>", XmlLoadStatus::kOk, XmlLoadStatus::kOk},
        {"UTF-16 mark", std::string("\xFF\xFE<\0a\0/\0>\0", 10), XmlLoadStatus::kOk,
         XmlLoadStatus::kOk},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE9\"/>",
         XmlLoadStatus::kOk, XmlLoadStatus::kNotUtf8},
        {"overlong form", "<a b=\"\xC0\xAF\"/>", XmlLoadStatus::kOk, XmlLoadStatus::kNotUtf8},
        {"two roots", "<a/><b/>", XmlLoadStatus::kOk, XmlLoadStatus::kMalformed},
        {"truncated", "<a><b>", XmlLoadStatus::kMalformed, XmlLoadStatus::kMalformed},
        {"too deep", deep, XmlLoadStatus::kTooDeep, XmlLoadStatus::kTooDeep},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "f.xml";
        // The stream is a temporary, so the file is flushed and closed before the loads below read
        // it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        pugi::xml_document doc;
        EXPECT_EQ(LoadXmlFile(file, doc, product), c.asProduct);
        EXPECT_EQ(LoadXmlFile(file, doc, exchange), c.asExchange);
        // The document now shows the second load. For two roots the product load succeeded first,
        // so an empty document proves the refusal cleared it.
        EXPECT_EQ(!doc.first_child(), c.asExchange != XmlLoadStatus::kOk)
            << "a refused file leaves nothing";
        EXPECT_EQ(XmlFileProblem(file).empty(), c.asProduct == XmlLoadStatus::kOk);
    }
    pugi::xml_document doc;
    std::string problem;
    EXPECT_EQ(LoadXmlFile(dir / "none.xml", doc, exchange, &problem), XmlLoadStatus::kMissing);
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(LoadXmlFile(dir.path(), doc, exchange), XmlLoadStatus::kNotRegular);
    // Two MiB of spaces exceed the 1 MiB limit passed below but would fit the exchange limit.
    std::ofstream(dir / "big.xml") << "<a>" << std::string(2 << 20, ' ') << "</a>";
    EXPECT_EQ(LoadXmlFile(dir / "big.xml", doc, {std::size_t{1} << 20, false}, &problem),
              XmlLoadStatus::kTooLarge);
    EXPECT_EQ(problem, "is too large (over 1 MiB)");
}

}  // namespace
}  // namespace pointrix::test
