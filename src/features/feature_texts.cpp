/*
 * Holds a fixed list of language text numbers and returns the text for a number only when the list
 * has it, so other numbers never reach GetLanText.
 */
#include "features/feature_texts.h"

#include <algorithm>
#include <array>

#include "localization/lan_text.h"

namespace pointrix::features {

namespace {

// Ascending, so a lookup is a binary search.
constexpr std::array kFeatureTextNumbers = {
    31,  32,  36,  106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 117, 118, 119, 120, 121,
    122, 123, 124, 127, 128, 129, 130, 131, 132, 133, 134, 139, 142, 151, 152, 153, 154, 155,
    161, 175, 177, 180, 181, 182, 280, 281, 282, 283, 284, 285, 351, 515, 516, 517, 537, 538};

}  // namespace

std::span<const int> FeatureTextNumbers() {
    return kFeatureTextNumbers;
}

std::string FeatureText(int number) {
    // The binary search needs the list sorted: 280 is found, while 286 is not and gives an empty
    // string.
    if (!std::binary_search(kFeatureTextNumbers.begin(), kFeatureTextNumbers.end(), number)) {
        return {};
    }
    return GetLanText(number);
}

}  // namespace pointrix::features
