// The keys of the whole program while the macro page captures them
// (recording, the event editor's key field, the key dialog): each press and
// release is taken before any widget acts on it, so Tab, Enter, Esc and Alt
// are recorded rather than moving the focus or closing a dialog.
#pragma once

#include <functional>
#include <memory>

#include "macros/macro_recorder.h"

namespace pointrix::ui {

class PageKeyCapture {
  public:
    using Sink = std::function<void(const macros::KeyEvent& key)>;
    virtual ~PageKeyCapture() = default;
    // Replaces a capture that runs.
    virtual void Start(Sink sink) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};

class KeyCaptureService;

// The page's captures on the window's one key capture, which the button
// page's key field shares: starting either replaces the other.
std::unique_ptr<PageKeyCapture> MakeSharedPageKeyCapture(KeyCaptureService& service);

}  // namespace pointrix::ui
