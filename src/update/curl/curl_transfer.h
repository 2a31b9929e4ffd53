#pragma once

#include "update/http_exchange.h"

namespace pointrix::update {

// Runs the exchange through libcurl; one of the kHttp codes.
int PerformHttpExchange(HttpExchange& exchange);

}  // namespace pointrix::update
