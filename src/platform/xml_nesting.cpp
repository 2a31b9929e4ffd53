#include "platform/xml_nesting.h"

#include <cstdint>

namespace pointrix {

namespace {

// The text as code units: bytes, or 16-bit units after a UTF-16 byte-order mark.
class Units {
  public:
    explicit Units(std::string_view bytes) : bytes_(bytes) {
        if (bytes.size() >= 2) {
            const auto b0 = static_cast<unsigned char>(bytes[0]);
            const auto b1 = static_cast<unsigned char>(bytes[1]);
            if (b0 == 0xFF && b1 == 0xFE) {
                width_ = 2;
                littleEndian_ = true;
            } else if (b0 == 0xFE && b1 == 0xFF) {
                width_ = 2;
                littleEndian_ = false;
            }
        }
    }
    std::size_t Size() const { return bytes_.size() / width_; }
    std::uint32_t At(std::size_t i) const {
        if (width_ == 1) {
            return static_cast<unsigned char>(bytes_[i]);
        }
        const auto a = static_cast<unsigned char>(bytes_[2 * i]);
        const auto b = static_cast<unsigned char>(bytes_[2 * i + 1]);
        return littleEndian_ ? (a | (b << 8)) : ((a << 8) | b);
    }
    bool Matches(std::size_t i, std::string_view ascii) const {
        if (i + ascii.size() > Size()) {
            return false;
        }
        for (std::size_t k = 0; k < ascii.size(); ++k) {
            if (At(i + k) != static_cast<unsigned char>(ascii[k])) {
                return false;
            }
        }
        return true;
    }
    // The position just after the next `end` from i, or Size().
    std::size_t After(std::size_t i, std::string_view end) const {
        for (; i < Size(); ++i) {
            if (Matches(i, end)) {
                return i + end.size();
            }
        }
        return Size();
    }

  private:
    std::string_view bytes_;
    std::size_t width_ = 1;
    bool littleEndian_ = true;
};

}  // namespace

bool XmlNestsDeeperThan(std::string_view bytes, std::size_t maxDepth) {
    const Units text(bytes);
    const std::size_t n = text.Size();
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < n) {
        if (text.At(i) != '<') {
            ++i;
            continue;
        }
        if (text.Matches(i, "<!--")) {
            i = text.After(i + 4, "-->");
        } else if (text.Matches(i, "<![CDATA[")) {
            i = text.After(i + 9, "]]>");
        } else if (text.Matches(i, "<?")) {
            i = text.After(i + 2, "?>");
        } else if (text.Matches(i, "<!")) {
            // A declaration, with an internal subset in brackets.
            int brackets = 0;
            for (i += 2; i < n; ++i) {
                const std::uint32_t c = text.At(i);
                if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (c == '>' && brackets <= 0) {
                    ++i;
                    break;
                }
            }
        } else if (text.Matches(i, "</")) {
            if (depth > 0) {
                --depth;
            }
            i = text.After(i + 2, ">");
        } else {
            std::uint32_t quote = 0;
            std::uint32_t previous = 0;
            for (++i; i < n; ++i) {
                const std::uint32_t c = text.At(i);
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                previous = c;
            }
            ++i;
            if (previous != '/' && ++depth > maxDepth) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace pointrix
