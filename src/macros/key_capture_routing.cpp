/*
 * Decides where each key event goes while a capture runs: Start picks the target, Route drops the
 * event, points it to the recorder or keeps its code and name here for a key field.
 */
#include "macros/key_capture_routing.h"

namespace pointrix::macros {

namespace {

// Left and right Shift, Ctrl and Alt, which the button panel's field leaves
// to its toggle buttons.
bool IsSideModifier(int vk) {
    return vk >= 0xA0 && vk <= 0xA5;
}

}  // namespace

void KeyCapture::Start(int target) {
    target_ = target;
}

// Leaves the captured key and name in place, so they can still be read after the capture has
// ended.
void KeyCapture::Stop() {
    target_ = kCaptureNone;
}

void KeyCapture::ClearCaptured() {
    capturedKey_ = 0;
    capturedName_.clear();
}

CaptureRoute KeyCapture::Route(const KeyEvent& key) {
    if (!active() || key.source != KeySource::kKeyboard || key.name.empty()) {
        return CaptureRoute::kDropped;
    }
    switch (target_) {
        case kCaptureRecording:
            return CaptureRoute::kToRecorder;
        case kCaptureButtonKey:
            if (IsSideModifier(key.virtualKey)) {
                return CaptureRoute::kDropped;
            }
            break;
        case kCaptureEventKey:
            break;
        default:
            return CaptureRoute::kDropped;
    }
    capturedKey_ = key.virtualKey;
    capturedName_ = key.name;
    return CaptureRoute::kCaptured;
}

}  // namespace pointrix::macros
