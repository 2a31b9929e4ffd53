// The part of the desktop that windows may use (without panels and docks).
#pragma once

#include "ui/dui/types.h"

namespace DUI {

// The primary screen's work area in screen pixels; empty when there is no screen.
Rect GetDesktopWorkArea();

}  // namespace DUI
