#pragma once

#include <span>
#include <string>

namespace pointrix::features {

// The text numbers the feature tables name, ascending; every language file has them.
std::span<const int> FeatureTextNumbers();
// The language text of one of those numbers; empty for any other number.
std::string FeatureText(int number);

}  // namespace pointrix::features
