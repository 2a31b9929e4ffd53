#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/http_client.h"

// What the transfer functions and the network helper program say to each other over the
// helper's standard input and output.
namespace pointrix::update {

inline constexpr char kHttpHelperFileName[] = "pointrix-http";
// Longer requests are refused by both sides.
inline constexpr std::size_t kMaxHttpRequestBytes = std::size_t{1} << 20;
// The helper cuts body bytes into frames no longer than this; a longer frame is garbage.
inline constexpr std::size_t kMaxHttpBodyFrame = std::size_t{64} * 1024;

// One request as "key value" lines ended by "end". False (error says why) for a URL or
// CA file name that cannot travel on one line or is too long.
bool EncodeHttpRequest(const std::string& url, const HttpOptions& options, std::string& request,
                       std::string& error);
// The reverse; false (error says why) for anything but a whole, well-formed request.
bool DecodeHttpRequest(std::string_view request, std::string& url, HttpOptions& options,
                       std::string& error);

// The helper's answer is a row of frames: type, payload length (4 bytes, big-endian), payload.
enum class HttpEvent : char {
    Handle = 'H',  // the client handle is made; no payload
    Opened = 'O',  // an accepted reply's body begins; the announced length (8 bytes) or -1
    Body = 'B',    // body bytes
    End = 'E',     // the transfer's kHttp code (4 bytes); nothing follows
};

std::string HttpHandleFrame();
std::string HttpOpenedFrame(std::int64_t knownLength);
std::string HttpBodyFrame(std::string_view bytes);
std::string HttpEndFrame(int result);

// Cuts frames out of the bytes as they arrive.
class HttpEventReader {
  public:
    enum class Next { Event, NeedMore, Garbage };

    void Append(const char* data, std::size_t size);
    // The next whole frame; its payload stays valid until the next Append.
    Next Take(HttpEvent& type, std::string_view& payload);
    // True when no part of a frame is waiting.
    bool Empty() const { return taken_ == buffer_.size(); }

  private:
    std::string buffer_;
    std::size_t taken_ = 0;
};

std::int64_t DecodeOpenedLength(std::string_view payload);
int DecodeEndResult(std::string_view payload);

}  // namespace pointrix::update
