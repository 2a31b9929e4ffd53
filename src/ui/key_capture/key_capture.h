// Key capture: while one runs, every key of the program goes to it before
// the toolkit sees the key, so keys that normally move the focus, press a
// default button or close a dialog (Tab, Enter, Esc, Alt ...) are captured
// instead. No toolkit type here: the pages use it through this header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "macros/key_capture_routing.h"
#include "macros/macro_recorder.h"
#include "macros/record_list.h"

namespace pointrix::ui {

// A key field's capture: the key taken (Windows virtual-key code) and its name.
using CapturedKeySink = std::function<void(int virtualKey, const std::string& name)>;
// A recording's capture: every press and release, in order.
using RecordedKeySink = std::function<void(const macros::KeyEvent& key)>;

class KeyCaptureService {
  public:
    virtual ~KeyCaptureService() = default;

    // A key field: macros::kCaptureButtonKey (10, lone Shift, Ctrl and Alt
    // are left to the field's toggles) or macros::kCaptureEventKey (12,
    // every key). Replaces a capture that runs.
    virtual void StartKeyField(int target, CapturedKeySink sink) = 0;
    // Macro recording (target 1). Replaces a capture that runs.
    virtual void StartRecording(RecordedKeySink sink) = 0;
    // Ends the capture; keys reach the program as usual again.
    virtual void Stop() = 0;

    virtual bool Active() const = 0;
    virtual int Target() const = 0;
    // The last key a key field took (0 and empty: none since it started).
    virtual int CapturedKey() const = 0;
    virtual std::string CapturedName() const = 0;

    // One key event as the capture decodes it from the toolkit; dropped
    // while no capture runs or when it has no name.
    virtual void Feed(const macros::KeyEvent& key) = 0;
};

// The capture of this program's windows (an application-wide filter).
std::unique_ptr<KeyCaptureService> MakeKeyCaptureService();

// A recording sink that hands each key to the recorder and its list;
// `after` sees each outcome (the limit ends the recording there).
inline RecordedKeySink FeedRecorder(macros::MacroRecorder& recorder, macros::RecordList& list,
                                    std::function<void(macros::RecordOutcome)> after = {}) {
    return [&recorder, &list, after = std::move(after)](const macros::KeyEvent& key) {
        const macros::RecordOutcome outcome = recorder.OnKey(key, list);
        if (after) {
            after(outcome);
        }
    };
}

}  // namespace pointrix::ui
