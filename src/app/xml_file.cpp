#include "app/xml_file.h"

#include <string>

#include "platform/file_read.h"
#include "platform/trace.h"

namespace pointrix {

bool LoadXmlFile(const std::filesystem::path& file, pugi::xml_document& doc,
                 std::string_view what) {
    doc.reset();
    const FileReadResult read = ReadFileCapped(file);
    if (!read.ok()) {
        Trace(TraceLevel::Warning, std::string(what) + " " + file.string() + " is " +
                                       DescribeFileReadStatus(read.status));
        return false;
    }
    const pugi::xml_parse_result parsed = doc.load_buffer(read.bytes.data(), read.bytes.size(),
                                                          pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        Trace(TraceLevel::Warning, std::string(what) + " " + file.string() +
                                       " is not well-formed: " + parsed.description() +
                                       " at byte " + std::to_string(parsed.offset));
        doc.reset();
        return false;
    }
    return true;
}

pugi::xml_node NextChild(pugi::xml_node parent, pugi::xml_node after, const char* name) {
    return after ? after.next_sibling(name) : parent.child(name);
}

}  // namespace pointrix
