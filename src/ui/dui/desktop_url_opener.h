// The desktop's own way of opening web addresses.
#pragma once

#include <memory>

#include "platform/url_opener.h"

namespace DUI {

std::unique_ptr<pointrix::UrlOpener> MakeDesktopUrlOpener();

}  // namespace DUI
