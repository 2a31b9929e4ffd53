#pragma once

#include <string>

namespace pointrix::features {

// The language text of one of the numbers the feature tables name (each
// looked up with its literal number); empty for any other number.
std::string FeatureText(int number);

}  // namespace pointrix::features
