/*
 * Carries one HTTP transfer between two processes: the request travels as text lines and the
 * answer as binary frames. EncodeHttpRequest and DecodeHttpRequest mirror each other, so a key
 * written by the first must also be known to ApplyRequestLine or the request is refused. The frame
 * builders all go through Frame. On the receiving side HttpEventReader collects bytes in pieces of
 * any size with Append, and Take cuts out whole frames whose payloads the two Decode functions
 * turn back into numbers.
 */
#include "update/http_wire.h"

#include <charconv>

namespace pointrix::update {

namespace {

// One type byte and four length bytes.
constexpr std::size_t kFrameHeader = 5;

bool OneLine(std::string_view text) {
    // The explicit count of 3 keeps the NUL in the search set; a view made from the literal alone
    // would end before it.
    return text.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

// Highest byte first: 300 in 4 bytes is written as 00 00 01 2C.
void AppendBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint64_t ReadBigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (const char c : bytes) {
        // Without the unsigned cast, a byte such as 0x80 would be sign-extended where char is
        // signed and set all the higher bits of value.
        value = (value << 8) | static_cast<unsigned char>(c);
    }
    return value;
}

std::string Frame(HttpEvent type, std::string_view payload) {
    std::string frame;
    frame.reserve(kFrameHeader + payload.size());
    frame.push_back(static_cast<char>(type));
    AppendBigEndian(frame, payload.size(), 4);
    frame.append(payload);
    return frame;
}

// The payload length a type must have; -1: any up to the body limit.
long long PayloadSize(char type) {
    switch (type) {
        case static_cast<char>(HttpEvent::Handle):
            return 0;
        case static_cast<char>(HttpEvent::Opened):
            return 8;
        case static_cast<char>(HttpEvent::Body):
            return -1;
        case static_cast<char>(HttpEvent::End):
            return 4;
        default:
            // Marks an unknown type, kept apart from -1 so that Take can refuse it.
            return -2;
    }
}

bool ParseNumber(std::string_view text, long& value) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // The whole text has to be the number: "30s" stops at the "s" and is refused, as are an empty
    // text and a leading space.
    return ec == std::errc() && at == end;
}

// Writes straight into url and options, so lines accepted before a bad one keep their effect, and
// a repeated key overwrites the earlier value.
bool ApplyRequestLine(std::string_view key, std::string_view value, std::string& url,
                      HttpOptions& options) {
    if (key == "url") {
        url.assign(value);
    } else if (key == "ca-file") {
        options.caFile.assign(value);
    } else if (key == "connect-timeout") {
        return ParseNumber(value, options.connectTimeoutSeconds);
    } else if (key == "low-speed-limit") {
        return ParseNumber(value, options.lowSpeedBytesPerSecond);
    } else if (key == "low-speed-time") {
        return ParseNumber(value, options.lowSpeedSeconds);
    } else if (key == "max-redirects") {
        return ParseNumber(value, options.maxRedirects);
    } else if (key == "system-proxy") {
        options.useSystemProxy = value == "1";
        return value == "0" || value == "1";
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool EncodeHttpRequest(const std::string& url, const HttpOptions& options, std::string& request,
                       std::string& error) {
    // A line break here would let the rest of the URL be read as further request lines.
    if (!OneLine(url)) {
        error = "the URL holds a line break or a NUL";
        return false;
    }
    if (!OneLine(options.caFile)) {
        error = "the name of the CA file holds a line break or a NUL";
        return false;
    }
    request = "url " + url + "\n";
    request += "ca-file " + options.caFile + "\n";
    request += "connect-timeout " + std::to_string(options.connectTimeoutSeconds) + "\n";
    request += "low-speed-limit " + std::to_string(options.lowSpeedBytesPerSecond) + "\n";
    request += "low-speed-time " + std::to_string(options.lowSpeedSeconds) + "\n";
    request += "max-redirects " + std::to_string(options.maxRedirects) + "\n";
    request += std::string("system-proxy ") + (options.useSystemProxy ? "1" : "0") + "\n";
    request += "end\n";
    if (request.size() > kMaxHttpRequestBytes) {
        error = "the request is too long";
        return false;
    }
    return true;
}

bool DecodeHttpRequest(std::string_view request, std::string& url, HttpOptions& options,
                       std::string& error) {
    if (request.size() > kMaxHttpRequestBytes) {
        error = "the request is too long";
        return false;
    }
    bool haveUrl = false;
    while (!request.empty()) {
        const std::size_t cut = request.find('\n');
        if (cut == std::string_view::npos) {
            error = "the request ends inside a line";
            return false;
        }
        const std::string_view line = request.substr(0, cut);
        // Only moves the start of the view; line still points at the same characters and stays
        // usable.
        request.remove_prefix(cut + 1);
        // Tested before the search for a space, because "end" has none and would be refused as
        // malformed.
        if (line == "end") {
            if (!request.empty()) {
                error = "the request goes on after its end";
                return false;
            }
            if (!haveUrl) {
                error = "the request names no URL";
            }
            return haveUrl;
        }
        const std::size_t space = line.find(' ');
        // The line was cut at its line feed, so OneLine can only find a carriage return or a NUL
        // here.
        if (space == std::string_view::npos || !OneLine(line) ||
            !ApplyRequestLine(line.substr(0, space), line.substr(space + 1), url, options)) {
            error = "the request line \"" + std::string(line.substr(0, 64)) + "\" is not valid";
            return false;
        }
        haveUrl = haveUrl || line.substr(0, space) == "url";
    }
    // Reached when the lines run out without "end", which includes an empty request.
    error = "the request has no end";
    return false;
}

std::string HttpHandleFrame() {
    return Frame(HttpEvent::Handle, {});
}

std::string HttpOpenedFrame(std::int64_t knownLength) {
    std::string payload;
    // A length of -1 becomes eight FF bytes, which DecodeOpenedLength casts back to -1.
    AppendBigEndian(payload, static_cast<std::uint64_t>(knownLength), 8);
    return Frame(HttpEvent::Opened, payload);
}

std::string HttpBodyFrame(std::string_view bytes) {
    return Frame(HttpEvent::Body, bytes);
}

std::string HttpEndFrame(int result) {
    std::string payload;
    AppendBigEndian(payload, static_cast<std::uint32_t>(result), 4);
    return Frame(HttpEvent::End, payload);
}

void HttpEventReader::Append(const char* data, std::size_t size) {
    // Used bytes are dropped here and not in Take, because erasing moves the buffer and would
    // spoil the payload view Take just handed out.
    buffer_.erase(0, taken_);
    taken_ = 0;
    buffer_.append(data, size);
}

HttpEventReader::Next HttpEventReader::Take(HttpEvent& type, std::string_view& payload) {
    const std::string_view rest = std::string_view(buffer_).substr(taken_);
    if (rest.empty()) {
        return Next::NeedMore;
    }
    // The type is judged from the first byte alone, so garbage is reported without waiting for a
    // full header.
    const long long expected = PayloadSize(rest[0]);
    if (expected == -2) {
        return Next::Garbage;
    }
    if (rest.size() < kFrameHeader) {
        return Next::NeedMore;
    }
    const std::uint64_t size = ReadBigEndian(rest.substr(1, 4));
    // The length is checked before waiting for the payload, so a false one cannot keep the reader
    // collecting bytes. A Handle frame announcing 1 byte is garbage, and so is a Body frame of
    // 65537; a Body frame of 65536 passes.
    if ((expected >= 0 && size != static_cast<std::uint64_t>(expected)) ||
        (expected < 0 && size > kMaxHttpBodyFrame)) {
        return Next::Garbage;
    }
    if (rest.size() < kFrameHeader + size) {
        return Next::NeedMore;
    }
    // The outputs and taken_ change only for a whole frame; after NeedMore or Garbage the same
    // bytes are looked at again.
    type = static_cast<HttpEvent>(rest[0]);
    payload = rest.substr(kFrameHeader, static_cast<std::size_t>(size));
    taken_ += kFrameHeader + static_cast<std::size_t>(size);
    return Next::Event;
}

std::int64_t DecodeOpenedLength(std::string_view payload) {
    return static_cast<std::int64_t>(ReadBigEndian(payload));
}

int DecodeEndResult(std::string_view payload) {
    // The step through 32 bits restores the sign: FF FF FF FF reads as 4294967295 and becomes -1.
    return static_cast<int>(static_cast<std::int32_t>(ReadBigEndian(payload)));
}

}  // namespace pointrix::update
