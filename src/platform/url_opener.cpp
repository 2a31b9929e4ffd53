/*
 * Accepts only text that starts with an http or https scheme in either case, has something after
 * it and holds no control characters below 0x20.
 */
#include "platform/url_opener.h"

#include <algorithm>
#include <cctype>

namespace pointrix {

bool IsWebAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool http = lower.rfind("http://", 0) == 0;
    const bool https = lower.rfind("https://", 0) == 0;
    const std::size_t rest = http ? 7 : 8;
    return (http || https) && url.size() > rest &&
           std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20; });
}

}  // namespace pointrix
