// Opening a web address in the user's browser.
#pragma once

#include <string>

namespace pointrix {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Hands the address to the desktop; false when it refused or the address is not a web one.
    virtual bool Open(const std::string& url) = 0;
};

// Only http and https addresses are handed on: a link from product data must
// not start a program or open a local file.
bool IsWebAddress(const std::string& url);

}  // namespace pointrix
