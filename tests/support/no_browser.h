#pragma once

#include <string>

#include "platform/url_opener.h"

namespace pointrix::test {

// Takes every address and opens nothing, so no test starts a browser.
class NoBrowser : public UrlOpener {
  public:
    bool Open(const std::string&) override { return true; }
};

}  // namespace pointrix::test
