#include "xml_file.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/file_read.h"
#include "platform/replace_file.h"
#include "platform/xml_nesting.h"
#include "store/config_keys.h"

namespace pointrix::exchange {

namespace {

namespace fs = std::filesystem;

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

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
        if (i + length > n) {
            return false;
        }
        unsigned code = c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            if (!IsContinuation(p[i + k])) {
                return false;
            }
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The parser takes several elements at the top; a document has one.
bool HasOneRootOnly(const pugi::xml_document& document) {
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

}  // namespace

XmlLoadStatus LoadXmlFile(const fs::path& file, pugi::xml_document& document) {
    document.reset();
    const FileReadResult read = ReadFileCapped(file, kMaxExchangeFileBytes);
    switch (read.status) {
        case FileReadStatus::Ok:
            break;
        case FileReadStatus::Missing:
            return XmlLoadStatus::kMissing;
        case FileReadStatus::TooLarge:
            return XmlLoadStatus::kTooLarge;
        case FileReadStatus::NotRegular:
            return XmlLoadStatus::kNotRegular;
        case FileReadStatus::Unreadable:
        case FileReadStatus::Link:
        case FileReadStatus::LinkLoop:
            return XmlLoadStatus::kUnreadable;
    }
    const std::string& bytes = read.bytes;
    if (XmlNestsDeeperThan(bytes)) {
        return XmlLoadStatus::kTooDeep;
    }
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    std::string_view text(bytes);
    if (StartsWith(text, "\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    if (StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF")) {
        encoding = pugi::encoding_auto;  // UTF-16 or UTF-32 with its mark
    } else if (!IsUtf8(text)) {
        return XmlLoadStatus::kNotUtf8;
    }
    // parse_default: no document type node, entity references other than the
    // five predefined ones and character references stay as written.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, encoding);
    if (!result || !HasOneRootOnly(document)) {
        document.reset();
        return XmlLoadStatus::kMalformed;
    }
    return XmlLoadStatus::kOk;
}

std::string XmlFileText(const pugi::xml_document& document) {
    std::ostringstream body;
    document.save(body, "\t", pugi::format_indent | pugi::format_no_declaration,
                  pugi::encoding_utf8);
    // Attribute values carry their line breaks as character references, so
    // every line break here lies between elements.
    std::string text = kDeclaration;
    for (const char c : body.str()) {
        if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

bool SaveXmlFile(const pugi::xml_document& document, const fs::path& file) {
    return ReplaceFileContent(file, XmlFileText(document));
}

std::string AttributeText(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

int AttributeInt(const pugi::xml_node& node, const char* name) {
    return store::ConfigTextToInt(node.attribute(name).value());
}

pugi::xml_node SiblingSearch::Next(const char* name) {
    pugi::xml_node candidate = last_ ? last_.next_sibling() : parent_.first_child();
    for (; candidate; candidate = candidate.next_sibling()) {
        if (candidate.type() == pugi::node_element && std::string_view(candidate.name()) == name) {
            last_ = candidate;
            return candidate;
        }
    }
    return {};
}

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

}  // namespace pointrix::exchange
