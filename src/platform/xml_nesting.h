#pragma once

#include <cstddef>
#include <string_view>

namespace pointrix {

// The deepest element nesting the product, description and exchange files may use; a
// document nested deeper is refused before it is parsed, since the parser's memory grows
// with the depth.
inline constexpr std::size_t kMaxXmlNesting = 64;

// True when the XML text (UTF-8, or UTF-16 with its byte-order mark) opens more than
// maxDepth elements inside one another. Comments, CDATA sections, processing instructions,
// declarations and quoted attribute values are skipped; a text that is not well-formed
// still gets an answer, and the parser then says what is wrong with it.
bool XmlNestsDeeperThan(std::string_view bytes, std::size_t maxDepth = kMaxXmlNesting);

}  // namespace pointrix
