#pragma once

#include <span>

namespace pointrix::store {

// The statements a new settings database receives, in order.
std::span<const char* const> SchemaStatements();
// What an existing file gains when it is opened: additions other readers of
// the file do not notice (indexes). Each may fail without harm (busy file).
std::span<const char* const> UpgradeStatements();

}  // namespace pointrix::store
