// The DPI and performance page: the DPI stages with their values and
// colours, and the report rate, lift-off, sensor and power options.
#pragma once

#include <memory>

#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

std::unique_ptr<DpiPage> MakeDpiPage();

}  // namespace pointrix::ui
