#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "update/http_client.h"

// The seam between the transfer functions and the network library module, which is opened
// only when the first transfer runs so that no other work pays for loading the network stack.
namespace pointrix::update {

struct HttpExchange {
    HttpTransfer& transfer;
    const std::string& url;
    const HttpOptions& options;
    // Called once the module has a client handle, before anything is sent.
    std::function<void()> onHandle;
    // Called once when the first body bytes (or the end of an empty body) of an accepted
    // reply arrive, with the length the server announced (-1: none); false fails the transfer.
    std::function<bool(std::int64_t knownLength)> onOpened;
    // Body bytes; received counts every body byte so far, these included. False fails.
    std::function<bool(const char* data, std::size_t size, std::uint64_t received)> sink;
};

// The module's one entry point; returns one of the kHttp codes.
using HttpPerformFunction = int (*)(HttpExchange& exchange);
inline constexpr char kHttpPerformSymbol[] = "pointrix_http_perform";
inline constexpr char kHttpModuleFileName[] = "libpointrix_http_curl.so";

}  // namespace pointrix::update
