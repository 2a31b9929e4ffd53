#pragma once

#include <filesystem>

#include "update/http_exchange.h"

namespace pointrix::update {

// Where the network helper program is looked for: beside the executable in a build tree,
// in ../lib/pointrix when installed.
std::filesystem::path HttpHelperProgram();

// Runs the exchange in a network helper process of its own, feeding its callbacks from the
// helper's events; one of the kHttp codes. A callback's false or a cleared running flag
// ends the helper at once; it is reaped before this returns, whatever the outcome.
int RunHttpHelper(HttpExchange& exchange);
// The same with the helper program named.
int RunHttpHelperProgram(const std::filesystem::path& program, HttpExchange& exchange);

}  // namespace pointrix::update
