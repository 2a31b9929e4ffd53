#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/file_read.h"

namespace pointrix {

enum class XmlLoadStatus {
    kOk,
    kMissing,     // no such file
    kUnreadable,  // could not be opened or read
    kTooLarge,    // over the rules' size cap
    kNotRegular,  // a folder, fifo, device ...
    kTooDeep,     // nested deeper than kMaxXmlNesting
    kNotUtf8,     // neither UTF-8 nor a text with a byte-order mark
    kMalformed,
};

// How strict a load is. The program's own product files may be in any
// encoding the parser detects; files from elsewhere (profile and macro
// exchange) must be UTF-8, or UTF-16/32 with a byte-order mark, and hold one
// root element.
struct XmlFileRules {
    std::size_t maxBytes = kMaxProductFileBytes;
    bool exchangeText = false;
};

// The one XML file loader: size-capped, nesting-capped before parsing. The
// parser keeps entity references it does not know as plain text and never
// opens anything a document names; document type declarations are skipped.
// On failure `doc` is empty and `problem` (when given) says why, to follow
// the file's name ("is too large (over 4 MiB)", "is not well-formed: ...").
XmlLoadStatus LoadXmlFile(const std::filesystem::path& file, pugi::xml_document& doc,
                          const XmlFileRules& rules, std::string* problem = nullptr);

// A product file by the product rules; a failure is traced as one line
// naming `what` and gives false.
bool LoadProductXmlFile(const std::filesystem::path& file, pugi::xml_document& doc,
                        std::string_view what);

// Why a product file does not load, for a message that names the file;
// empty when it loads.
std::string XmlFileProblem(const std::filesystem::path& file);

// A short English reason for a load status, for command-line messages.
const char* XmlLoadStatusText(XmlLoadStatus status);

// The next element named `name` among the siblings after `after` (or from
// the first child of `parent` when `after` is empty): the cursor-style
// lookup the product readers use, so a file's elements are expected in the
// documented order.
pugi::xml_node NextChild(pugi::xml_node parent, pugi::xml_node after, const char* name);

}  // namespace pointrix
