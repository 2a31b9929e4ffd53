#pragma once

#include <string>

#include "macro_recorder.h"

namespace pointrix::macros {

// `CaptureTarget`: who receives captured keys.
enum CaptureTarget : int {
    kCaptureNone = 0,
    kCaptureRecording = 1,   // the macro recorder
    kCaptureButtonKey = 10,  // the button panel's key field
    kCaptureEventKey = 12,   // the event editor's key field
};

enum class CaptureRoute {
    kDropped,     // no capture, not a keyboard key, no name, or a modifier for target 10
    kToRecorder,  // target 1: hand the key to the recorder
    kCaptured,    // targets 10 and 12: the key is now the captured one
};

// The one key capture the window shares between recording and the two key
// fields. Starting a target replaces the previous one.
class KeyCapture {
  public:
    void Start(int target);
    void Stop();
    bool active() const { return target_ != kCaptureNone; }
    int target() const { return target_; }

    // Every press and release while a capture runs; for the key fields the
    // last key pressed or released wins.
    CaptureRoute Route(const KeyEvent& key);

    int capturedKey() const { return capturedKey_; }
    const std::string& capturedName() const { return capturedName_; }
    void ClearCaptured();

  private:
    int target_ = kCaptureNone;
    int capturedKey_ = 0;
    std::string capturedName_;
};

}  // namespace pointrix::macros
