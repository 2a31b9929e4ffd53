#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace pointrix {

// Loads an XML product file (size-capped, any encoding the parser detects).
// On failure leaves doc empty, traces one line naming `what` and returns false.
// Files over the size cap or nested deeper than the nesting cap are refused before parsing.
bool LoadXmlFile(const std::filesystem::path& file, pugi::xml_document& doc, std::string_view what);

// Why LoadXmlFile refuses file ("is too large (over 4 MiB)", "is not well-formed: ..."),
// for a message that names the file; empty when it loads.
std::string XmlFileProblem(const std::filesystem::path& file);

// The next element named `name` among the siblings after `after` (or from
// the first child of `parent` when `after` is empty): the cursor-style
// lookup the product readers use, so a file's elements are expected in the
// documented order.
pugi::xml_node NextChild(pugi::xml_node parent, pugi::xml_node after, const char* name);

}  // namespace pointrix
