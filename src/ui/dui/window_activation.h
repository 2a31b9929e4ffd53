// Notice of a window losing activation (a click elsewhere), for pop-ups
// that close then.
#pragma once

#include <functional>

namespace DUI {

class MWindow;

// From now on `onDeactivate` runs (queued, on the UI thread) each time the
// created window stops being the active one, while the window exists.
void WatchDeactivation(MWindow& window, std::function<void()> onDeactivate);

}  // namespace DUI
