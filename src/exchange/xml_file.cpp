/*
 * Turns an XML document into the text of an exchange file, writes it, and reads attributes and
 * child elements back. SaveXmlFile hands the whole text from XmlFileText to ReplaceFileContent in
 * one piece. SiblingSearch keeps its position between calls, so callers must ask for elements in
 * file order.
 */
#include "xml_file.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/replace_file.h"
#include "store/config_keys.h"

namespace pointrix::exchange {

namespace {

namespace fs = std::filesystem;

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

}  // namespace

std::string XmlFileText(const pugi::xml_document& document) {
    std::ostringstream body;
    // pugixml's own declaration is turned off because kDeclaration already stands in front; with
    // both, the file would hold two.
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
    // With nothing found yet the search starts at the first child, and after a find just past it,
    // so no element is returned twice.
    pugi::xml_node candidate = last_ ? last_.next_sibling() : parent_.first_child();
    for (; candidate; candidate = candidate.next_sibling()) {
        if (candidate.type() == pugi::node_element && std::string_view(candidate.name()) == name) {
            last_ = candidate;
            return candidate;
        }
    }
    return {};
}

}  // namespace pointrix::exchange
