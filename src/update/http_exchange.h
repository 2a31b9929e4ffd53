#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "update/http_client.h"

// One transfer as the code that talks to the network library sees it. In the transfer
// functions' process the callbacks are fed from the network helper's events; in the helper
// they turn what the library delivers into those events.
namespace pointrix::update {

struct HttpExchange {
    HttpTransfer& transfer;
    const std::string& url;
    const HttpOptions& options;
    // Called once the client handle is made, before anything is sent.
    std::function<void()> onHandle;
    // Called once when the first body bytes (or the end of an empty body) of an accepted
    // reply arrive, with the length the server announced (-1: none); false fails the transfer.
    std::function<bool(std::int64_t knownLength)> onOpened;
    // Body bytes; received counts every body byte so far, these included. False fails.
    std::function<bool(const char* data, std::size_t size, std::uint64_t received)> sink;
};

}  // namespace pointrix::update
