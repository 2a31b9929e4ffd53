#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pointrix::store {

struct ConfigKeyDefault {
    const char* key;
    std::string default_value;  // decimal text, or the fixed text of the first keys
};

// The configuration keys of a profile with their defaults, in the order a new
// profile receives them.
std::span<const ConfigKeyDefault> ConfigKeys();
// True for a name of the table above (exact, case-sensitive).
bool IsConfigKey(std::string_view key);
std::optional<std::string> DefaultConfigValue(std::string_view key);

// Factory values of a model (from its description file) that overwrite the
// defaults of a new profile: key and decimal text, applied in order.
using FactoryValues = std::vector<std::pair<std::string, std::string>>;

// Reads a stored value as a number: leading blanks and a sign allowed,
// digits up to the first other character; empty, non-numeric or out of range
// reads as 0.
int ConfigTextToInt(std::string_view text);
std::string ConfigIntToText(int value);

}  // namespace pointrix::store
