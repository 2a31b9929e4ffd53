#include "lan_file_check.h"

#include <cstddef>
#include <vector>

namespace pointrix::test {
namespace {

// A lookup returns at most this many UTF-16 units of a text.
constexpr std::size_t kMaxTextUnits = 259;

bool Fail(std::string* fault, std::string message) {
    if (fault != nullptr) {
        *fault = std::move(message);
    }
    return false;
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One decoded line: its UTF-8 form and its length in UTF-16 units.
struct Line {
    std::string utf8;
    std::size_t units = 0;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Shared by both formats: "number=text" lines after the header.
bool AddEntry(const std::string& line, std::size_t units, std::size_t lineNo, LanTexts& texts,
              std::string* fault) {
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    const auto eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || eq > 9) {
        return Fail(fault, where + "expected number=text");
    }
    int number = 0;
    for (std::size_t i = 0; i < eq; ++i) {
        if (line[i] < '0' || line[i] > '9') {
            return Fail(fault, where + "key is not a decimal number");
        }
        number = number * 10 + (line[i] - '0');
    }
    const std::string text = line.substr(eq + 1);
    if (text.empty() || IsBlank(text.front()) || IsBlank(text.back())) {
        return Fail(fault, where + "text " + std::to_string(number) +
                               " is empty or has surrounding blanks");
    }
    // A private-profile reader strips one pair of enclosing quotes.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        return Fail(fault, where + "text " + std::to_string(number) + " is wrapped in quotes");
    }
    if (units > eq + 1 + kMaxTextUnits) {
        return Fail(fault, where + "text " + std::to_string(number) + " is longer than " +
                               std::to_string(kMaxTextUnits) + " UTF-16 units");
    }
    if (!texts.emplace(number, text).second) {
        return Fail(fault, where + "text " + std::to_string(number) + " appears twice");
    }
    return true;
}

// Decodes UTF-16 LE after the BOM into lines split at CR LF.
bool DecodeLines(const std::string& bytes, std::vector<Line>& lines, std::string* fault) {
    const auto unit = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    Line current;
    bool pendingCr = false;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        const std::string where = "line " + std::to_string(lines.size() + 1) + ": ";
        if (pendingCr && u != u'\n') {
            return Fail(fault, where + "CR without LF");
        }
        if (u == u'\r') {
            pendingCr = true;
            continue;
        }
        if (u == u'\n') {
            if (!pendingCr) {
                return Fail(fault, where + "LF without CR");
            }
            pendingCr = false;
            lines.push_back(std::move(current));
            current = Line{};
            continue;
        }
        if (u == 0) {
            return Fail(fault, where + "NUL character");
        }
        char32_t c = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF) {
                return Fail(fault, where + "unpaired surrogate");
            }
            c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
            current.units += 1;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return Fail(fault, where + "unpaired surrogate");
        }
        current.units += 1;
        AppendUtf8(c, current.utf8);
    }
    if (pendingCr || current.units != 0) {
        return Fail(fault, "last line does not end with CR LF");
    }
    return true;
}

}  // namespace

std::optional<LanTexts> CheckLanFile(const std::string& bytes, std::string* fault) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        Fail(fault, "no UTF-16 LE byte-order mark");
        return std::nullopt;
    }
    if (bytes.size() % 2 != 0) {
        Fail(fault, "odd number of bytes");
        return std::nullopt;
    }
    std::vector<Line> lines;
    if (!DecodeLines(bytes, lines, fault)) {
        return std::nullopt;
    }
    LanTexts texts;
    bool inSection = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n].utf8;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line != "[LAN]" || inSection) {
                Fail(fault, "line " + std::to_string(n + 1) + ": unexpected section " + line);
                return std::nullopt;
            }
            inSection = true;
            continue;
        }
        if (!inSection) {
            Fail(fault, "line " + std::to_string(n + 1) + ": text before the [LAN] section");
            return std::nullopt;
        }
        if (!AddEntry(line, lines[n].units, n + 1, texts, fault)) {
            return std::nullopt;
        }
    }
    if (!inSection) {
        Fail(fault, "no [LAN] section");
        return std::nullopt;
    }
    return texts;
}

std::optional<LanTexts> ReadLanSource(const std::string& bytes, std::string* fault) {
    LanTexts texts;
    std::size_t start = 0;
    std::size_t lineNo = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') {
            continue;
        }
        // Length limits are checked on the built file, where they count UTF-16 units.
        if (!AddEntry(line, 0, lineNo, texts, fault)) {
            return std::nullopt;
        }
    }
    return texts;
}

}  // namespace pointrix::test
