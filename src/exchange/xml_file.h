#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/xml_file.h"

namespace pointrix::exchange {

// Profile and macro files hold a few kilobytes; the cap leaves room for any real one.
inline constexpr std::size_t kMaxExchangeFileBytes = std::size_t{4} << 20;

// How exchange files are read (LoadXmlFile in app/xml_file.h).
inline constexpr XmlFileRules kExchangeXmlRules{kMaxExchangeFileBytes, true};

// The file form of a document: the UTF-8 declaration, CR LF, then the
// elements, one per line.
std::string XmlFileText(const pugi::xml_document& document);

// Writes XmlFileText through a temp file beside `file`.
bool SaveXmlFile(const pugi::xml_document& document, const std::filesystem::path& file);

// A missing attribute reads as empty text.
std::string AttributeText(const pugi::xml_node& node, const char* name);
// The attribute as a number, read like a stored configuration value: missing,
// non-numeric or out-of-range text reads as 0.
int AttributeInt(const pugi::xml_node& node, const char* name);

// The searches of the exchange readers: each looks among the children of one
// element for the next element with a name after the one found last, so an
// element standing before an earlier find is not seen.
class SiblingSearch {
  public:
    explicit SiblingSearch(pugi::xml_node parent) : parent_(parent) {}
    // An empty node when none follows; the position then stays where it was.
    pugi::xml_node Next(const char* name);

  private:
    pugi::xml_node parent_;
    pugi::xml_node last_;
};

}  // namespace pointrix::exchange
