#pragma once

#include <span>

namespace pointrix::store {

// The statements a new settings database receives, in order.
std::span<const char* const> SchemaStatements();

}  // namespace pointrix::store
