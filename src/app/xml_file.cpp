/*
 * Turns a file on disk into a pugixml tree, or into a status plus a phrase saying what was wrong.
 * LoadXmlFile does the work in a fixed order: read with a size cap, nesting check, encoding
 * choice, parse, and for exchange files a root count. The first step that fails ends the load
 * through Fail. LoadProductXmlFile and XmlFileProblem wrap it with the default rules, one tracing
 * the phrase and the other returning it. No state is kept between calls.
 */
#include "app/xml_file.h"

#include <string>

#include "platform/trace.h"
#include "platform/xml_nesting.h"

namespace pointrix {

namespace {

// Bytes after the first in a UTF-8 sequence have the form 10xxxxxx, so the top two bits alone
// decide.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned lowest = 0;
        // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            lowest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + length > n) {
            return false;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths
        // 2, 3 and 4. For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        unsigned code = c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            if (!IsContinuation(p[i + k])) {
                return false;
            }
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // The lead byte ranges still let some bad forms through: E0 80 80 decodes to 0, below
        // 0x800; ED A0 80 to the surrogate 0xD800; F4 90 80 80 to 0x110000.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The parser takes several elements at the top; a document has one.
bool HasOneRootOnly(const pugi::xml_document& document) {
    // Node types other than elements and text, such as comments, do not affect the answer.
    int elements = 0;
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_element) {
            ++elements;
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            return false;
        }
    }
    return elements == 1;
}

XmlLoadStatus StatusOf(FileReadStatus status) {
    switch (status) {
        case FileReadStatus::Ok:
            return XmlLoadStatus::kOk;
        case FileReadStatus::Missing:
            return XmlLoadStatus::kMissing;
        case FileReadStatus::TooLarge:
            return XmlLoadStatus::kTooLarge;
        case FileReadStatus::NotRegular:
            return XmlLoadStatus::kNotRegular;
        // Link troubles have no load status of their own and end as kUnreadable; the phrase from
        // DescribeFileReadStatus still tells them apart from the status.
        case FileReadStatus::Unreadable:
        case FileReadStatus::Link:
        case FileReadStatus::LinkLoop:
            break;
    }
    return XmlLoadStatus::kUnreadable;
}

XmlLoadStatus Fail(XmlLoadStatus status, std::string why, std::string* problem) {
    if (problem != nullptr) {
        *problem = std::move(why);
    }
    return status;
}

}  // namespace

XmlLoadStatus LoadXmlFile(const std::filesystem::path& file, pugi::xml_document& doc,
                          const XmlFileRules& rules, std::string* problem) {
    // Emptied before anything can fail, so the early returns below leave no tree from a previous
    // load.
    doc.reset();
    const FileReadResult read = ReadFileCapped(file, rules.maxBytes);
    // Handled apart from the other read failures so that the phrase can name the cap: 4194304 >>
    // 20 gives 4 MiB.
    if (read.status == FileReadStatus::TooLarge) {
        return Fail(XmlLoadStatus::kTooLarge,
                    "is too large (over " + std::to_string(rules.maxBytes >> 20) + " MiB)",
                    problem);
    }
    if (!read.ok()) {
        return Fail(StatusOf(read.status), std::string("is ") + DescribeFileReadStatus(read.status),
                    problem);
    }
    if (XmlNestsDeeperThan(read.bytes)) {
        return Fail(XmlLoadStatus::kTooDeep,
                    "nests elements deeper than " + std::to_string(kMaxXmlNesting) + " levels",
                    problem);
    }
    // A view into read.bytes, not a copy; load_buffer makes its own copy, so the tree does not
    // depend on `read` after this function returns.
    std::string_view text(read.bytes);
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (rules.exchangeText) {
        // The mark is optional. Once it is dropped, the byte offset in a parse failure counts from
        // after it.
        if (StartsWith(text, "\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        if (StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF")) {
            encoding = pugi::encoding_auto;  // UTF-16 or UTF-32 with its mark
        } else if (IsUtf8(text)) {
            // Named outright, so the parser does not guess from the encoding in the XML
            // declaration once the bytes have passed as UTF-8.
            encoding = pugi::encoding_utf8;
        } else {
            return Fail(XmlLoadStatus::kNotUtf8, "is not UTF-8 text", problem);
        }
    }
    // parse_default: no document type node, entity references other than the
    // five predefined ones and character references stay as written.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, encoding);
    if (!parsed) {
        // pugixml can leave the part it had parsed in the document, so it is cleared to keep the
        // promise of an empty `doc` on failure.
        doc.reset();
        return Fail(XmlLoadStatus::kMalformed,
                    std::string("is not well-formed: ") + parsed.description() + " at byte " +
                        std::to_string(parsed.offset),
                    problem);
    }
    if (rules.exchangeText && !HasOneRootOnly(doc)) {
        // The parse itself succeeded here, so without this the caller would get a full tree along
        // with a failure status.
        doc.reset();
        return Fail(XmlLoadStatus::kMalformed, "is not well-formed: not one root element", problem);
    }
    return XmlLoadStatus::kOk;
}

bool LoadProductXmlFile(const std::filesystem::path& file, pugi::xml_document& doc,
                        std::string_view what) {
    std::string problem;
    if (LoadXmlFile(file, doc, {}, &problem) != XmlLoadStatus::kOk) {
        Trace(TraceLevel::Warning, std::string(what) + " " + file.string() + " " + problem);
        return false;
    }
    return true;
}

// Loads the whole file again just for the phrase and drops the tree; `problem` is written on
// failure only, so success gives the empty string.
std::string XmlFileProblem(const std::filesystem::path& file) {
    pugi::xml_document doc;
    std::string problem;
    LoadXmlFile(file, doc, {}, &problem);
    return problem;
}

// These are fixed texts: the 4 MiB and 64 levels are written out here and do not follow the rules
// passed to LoadXmlFile.
const char* XmlLoadStatusText(XmlLoadStatus status) {
    switch (status) {
        case XmlLoadStatus::kOk:
            return "ok";
        case XmlLoadStatus::kMissing:
            return "no such file";
        case XmlLoadStatus::kUnreadable:
            return "the file cannot be read";
        case XmlLoadStatus::kTooLarge:
            return "the file is too large (over 4 MiB)";
        case XmlLoadStatus::kNotRegular:
            return "not a regular file";
        case XmlLoadStatus::kTooDeep:
            return "the file nests elements too deeply (over 64 levels)";
        case XmlLoadStatus::kNotUtf8:
            return "the file is not UTF-8 text";
        case XmlLoadStatus::kMalformed:
            return "the file is not well-formed XML";
    }
    return "unknown error";
}

// Start with an empty `after` and pass each result back in. Stop at the first empty result, since
// passing that one back starts again from the first child.
pugi::xml_node NextChild(pugi::xml_node parent, pugi::xml_node after, const char* name) {
    return after ? after.next_sibling(name) : parent.child(name);
}

}  // namespace pointrix
