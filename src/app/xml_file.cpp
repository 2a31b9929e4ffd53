#include "app/xml_file.h"

#include <string>

#include "platform/file_read.h"
#include "platform/trace.h"
#include "platform/xml_nesting.h"

namespace pointrix {

namespace {

// Empty when doc holds the file; else why not, to follow the file's name.
std::string Load(const std::filesystem::path& file, pugi::xml_document& doc) {
    doc.reset();
    const FileReadResult read = ReadFileCapped(file);
    if (read.status == FileReadStatus::TooLarge) {
        return "is too large (over " + std::to_string(kMaxProductFileBytes >> 20) + " MiB)";
    }
    if (!read.ok()) {
        return std::string("is ") + DescribeFileReadStatus(read.status);
    }
    if (XmlNestsDeeperThan(read.bytes)) {
        return "nests elements deeper than " + std::to_string(kMaxXmlNesting) + " levels";
    }
    const pugi::xml_parse_result parsed = doc.load_buffer(read.bytes.data(), read.bytes.size(),
                                                          pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        doc.reset();
        return std::string("is not well-formed: ") + parsed.description() + " at byte " +
               std::to_string(parsed.offset);
    }
    return {};
}

}  // namespace

bool LoadXmlFile(const std::filesystem::path& file, pugi::xml_document& doc,
                 std::string_view what) {
    const std::string problem = Load(file, doc);
    if (!problem.empty()) {
        Trace(TraceLevel::Warning, std::string(what) + " " + file.string() + " " + problem);
        return false;
    }
    return true;
}

std::string XmlFileProblem(const std::filesystem::path& file) {
    pugi::xml_document doc;
    return Load(file, doc);
}

pugi::xml_node NextChild(pugi::xml_node parent, pugi::xml_node after, const char* name) {
    return after ? after.next_sibling(name) : parent.child(name);
}

}  // namespace pointrix
