// Any pair of version texts (the input split at its first line break): the comparison is
// consistent, and only plain texts are let into names and addresses.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "update/update_flows.h"
#include "update/version_compare.h"

using namespace pointrix;
using fuzz::Check;

namespace {

// Folds code 2 into 1, so both count as greater and the order can be tested by negation. If one
// direction gives 2 and the other -1, the signs are 1 and -1, which agree.
int Sign(int comparison) {
    return comparison == 2 ? 1 : comparison;
}

// Spelled-out ASCII ranges, so the answer does not change with the locale.
bool PlainCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    // "1.2", a line break and "1.3" give a = "1.2" and b = "1.3". Without a break, a is the whole
    // input and b is empty.
    const std::size_t cut = text.find('\n');
    const std::string_view a = text.substr(0, cut);
    const std::string_view b =
        cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);

    const int ab = update::CompareVersions(a, b);
    const int ba = update::CompareVersions(b, a);
    Check(ab >= -1 && ab <= 2, "a comparison outside its codes");
    Check(Sign(ab) == -Sign(ba), "the comparison is not antisymmetric");
    Check(update::CompareVersions(a, a) == 0, "a text differs from itself");

    // The unsplit text is tried as well: when it contains the line break, it must be judged
    // unsafe.
    for (const std::string_view t : {a, b, text}) {
        const bool safe = update::IsSafeVersionText(t);
        // The rule restated apart from the code under test: not empty, not over the length limit,
        // plain characters only.
        bool plain = !t.empty() && t.size() <= update::kMaxSafeVersionLength;
        for (const char c : t) {
            plain = plain && PlainCharacter(c);
        }
        Check(safe == plain, "the safe-text check disagrees with its rule");
        const std::string version(t);
        // Asked for unsafe and empty texts too, while the archive name below is built from safe
        // ones only.
        const auto [first, last] = update::VersionDisplayParts(version);
        Check(first.size() <= 1 && last.size() <= 2, "display parts too long");
        if (safe) {
            const std::string name = update::InstallerArchiveName(version);
            Check(name.find('/') == std::string::npos, "a version made a folder");
        }
    }
    return 0;
}
