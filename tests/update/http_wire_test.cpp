/*
 * Checks both directions of a line-and-frame protocol between a program and its HTTP helper.
 * Requests are text: one "key value" line per option, closed by an "end" line, and they are
 * encoded, decoded and compared field by field. Answers are binary frames, which ReadAll feeds to
 * an HttpEventReader in pieces and drains after each piece, so the tests can compare the events
 * whatever the cuts. Malformed input has to end in an error text for requests and in Garbage for
 * frames.
 */
#include "update/http_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pointrix::update {
namespace {

TEST(HttpWire, ARequestComesBackAsItWasSent) {
    HttpOptions options;
    // The three numbers differ from each other, so a mix-up of two fields would show. The blanks
    // in the URL and the CA path show that a value runs to the end of its line, not to the first
    // blank.
    options.connectTimeoutSeconds = 3;
    options.lowSpeedBytesPerSecond = 7;
    options.lowSpeedSeconds = 11;
    options.maxRedirects = 0;
    options.caFile = "/tmp/a folder/ca.pem";
    options.useSystemProxy = false;
    std::string request;
    std::string error;
    ASSERT_TRUE(EncodeHttpRequest("https://127.0.0.1:8443/a b?c=d", options, request, error));

    std::string url;
    HttpOptions back;
    ASSERT_TRUE(DecodeHttpRequest(request, url, back, error)) << error;
    EXPECT_EQ(url, "https://127.0.0.1:8443/a b?c=d");
    EXPECT_EQ(back.connectTimeoutSeconds, 3);
    EXPECT_EQ(back.lowSpeedBytesPerSecond, 7);
    EXPECT_EQ(back.lowSpeedSeconds, 11);
    EXPECT_EQ(back.maxRedirects, 0);
    EXPECT_EQ(back.caFile, "/tmp/a folder/ca.pem");
    EXPECT_FALSE(back.useSystemProxy);
}

TEST(HttpWire, TheHelperRefusesABrokenRequest) {
    const char* cases[] = {
        "",
        "url http://127.0.0.1/\n",                      // no end
        "url http://127.0.0.1/\nend",                   // end without its line break
        "ca-file /x\nend\n",                            // no URL
        "url http://127.0.0.1/\nend\nurl http://x/\n",  // more after the end
        "url http://127.0.0.1/\nmax-redirects 5x\nend\n",
        "url http://127.0.0.1/\nsystem-proxy yes\nend\n",
        "url http://127.0.0.1/\nverbose 1\nend\n",
        "url http://127.0.0.1/\r\nend\n",
        "url\nend\n",
    };
    for (const char* request : cases) {
        // Fresh outputs for each case, so an error text left by one request cannot satisfy the
        // check for the next.
        std::string url;
        HttpOptions options;
        std::string error;
        EXPECT_FALSE(DecodeHttpRequest(request, url, options, error)) << request;
        EXPECT_FALSE(error.empty()) << request;
    }
    std::string url;
    HttpOptions options;
    std::string error;
    const std::string nul = std::string("url http://127.0.0.1/a\0b\nend\n", 27);
    EXPECT_FALSE(DecodeHttpRequest(nul, url, options, error));
    // The run of a's alone is kMaxHttpRequestBytes long, so with the address in front the request
    // is over that size.
    const std::string huge = "url http://127.0.0.1/" + std::string(kMaxHttpRequestBytes, 'a');
    EXPECT_FALSE(EncodeHttpRequest(huge, options, url, error));
}

struct Event {
    HttpEvent type;
    std::string payload;
};

// The frames of bytes fed in pieces of step bytes; garbage ends the row.
std::vector<Event> ReadAll(const std::string& bytes, std::size_t step, bool& garbage) {
    HttpEventReader reader;
    std::vector<Event> events;
    garbage = false;
    // The step must not be zero, or the loop would not advance. The last piece may be shorter,
    // because substr stops at the end.
    for (std::size_t at = 0; at < bytes.size() && !garbage; at += step) {
        const std::string piece = bytes.substr(at, step);
        reader.Append(piece.data(), piece.size());
        HttpEvent type{};
        std::string_view payload;
        // One piece may complete several frames or none, so Take is repeated until it reports
        // something other than an event.
        for (;;) {
            const auto next = reader.Take(type, payload);
            if (next == HttpEventReader::Next::Garbage) {
                garbage = true;
            }
            if (next != HttpEventReader::Next::Event) {
                break;
            }
            // The payload is copied because the events outlive the reader, which is local to this
            // function.
            events.push_back({type, std::string(payload)});
        }
    }
    return events;
}

TEST(HttpWire, FramesSurviveAnyCutOfTheStream) {
    const std::string body(70000, 'q');
    // Holds an unknown length of -1, an empty body and a length too big for 32 bits. Step 1 cuts
    // inside each header; the last step hands over the whole stream at once.
    const std::string stream =
        HttpHandleFrame() + HttpOpenedFrame(-1) + HttpBodyFrame(body.substr(0, kMaxHttpBodyFrame)) +
        HttpBodyFrame("") + HttpOpenedFrame(1234567890123) + HttpEndFrame(kHttpUnreachable);
    for (const std::size_t step :
         {std::size_t{1}, std::size_t{3}, std::size_t{4096}, stream.size()}) {
        bool garbage = true;
        const auto events = ReadAll(stream, step, garbage);
        EXPECT_FALSE(garbage) << step;
        ASSERT_EQ(events.size(), 6u) << step;
        EXPECT_EQ(events[0].type, HttpEvent::Handle);
        EXPECT_EQ(events[1].type, HttpEvent::Opened);
        EXPECT_EQ(DecodeOpenedLength(events[1].payload), -1);
        EXPECT_EQ(events[2].payload, body.substr(0, kMaxHttpBodyFrame));
        EXPECT_EQ(events[3].payload, "");
        EXPECT_EQ(DecodeOpenedLength(events[4].payload), 1234567890123);
        EXPECT_EQ(DecodeEndResult(events[5].payload), kHttpUnreachable);
    }
}

TEST(HttpWire, AnythingElseIsGarbage) {
    // Builds a bare header: the type byte, then the size with its highest byte first. For example,
    // 'O' with 4 gives 'O', 0, 0, 0, 4.
    const auto header = [](char type, std::uint32_t size) {
        std::string frame(1, type);
        for (int shift = 24; shift >= 0; shift -= 8) {
            frame.push_back(static_cast<char>((size >> shift) & 0xFF));
        }
        return frame;
    };
    const std::string cases[] = {
        "X",                                          // unknown type
        "hello",                                      // text
        header('H', 1) + "x",                         // a handle with a payload
        header('O', 4) + "abcd",                      // a short length
        header('E', 8) + "abcdefgh",                  // a long result
        header('B', kMaxHttpBodyFrame + 1),           // a body frame over the limit
        HttpHandleFrame() + header('B', 0xFFFFFFFF),  // a length no frame can have
    };
    for (const auto& bytes : cases) {
        bool garbage = false;
        ReadAll(bytes, bytes.size(), garbage);
        EXPECT_TRUE(garbage) << bytes;
    }
}

}  // namespace
}  // namespace pointrix::update
