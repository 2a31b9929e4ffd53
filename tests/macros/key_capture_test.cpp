/*
 * Checks where a key event goes while something waits for a key. A test starts a KeyCapture on one
 * target, routes events through it and reads both the returned route and the key it remembers. The
 * target decides which events are accepted, and a captured event overwrites the one before it.
 */
#include <gtest/gtest.h>

#include "macros/key_capture_routing.h"

namespace pointrix::test {
namespace {

using macros::CaptureRoute;
using macros::KeyCapture;
using macros::KeyEvent;
using macros::KeySource;

KeyEvent Key(int vk, const char* name, bool released = false,
             KeySource source = KeySource::kKeyboard) {
    return KeyEvent{source, released, vk, name};
}

TEST(KeyCapture, TargetsTakeWhatTheyShould) {
    struct Case {
        int target;
        KeyEvent key;
        CaptureRoute route;
    };
    // The recorder takes modifiers but no mouse input. A button key refuses Shift and RCtrl yet
    // takes Windows, and accepts a release as well as a press. An event key takes modifiers too,
    // but an event without a name is dropped.
    const Case cases[] = {
        {macros::kCaptureNone, Key(0x41, "A"), CaptureRoute::kDropped},
        {macros::kCaptureRecording, Key(0x41, "A"), CaptureRoute::kToRecorder},
        {macros::kCaptureRecording, Key(0xA0, "Shift"), CaptureRoute::kToRecorder},
        {macros::kCaptureRecording, Key(1, "LB", false, KeySource::kMouse), CaptureRoute::kDropped},
        {macros::kCaptureButtonKey, Key(0x41, "A", true), CaptureRoute::kCaptured},
        {macros::kCaptureButtonKey, Key(0xA3, "RCtrl"), CaptureRoute::kDropped},
        {macros::kCaptureButtonKey, Key(0x5B, "Windows"), CaptureRoute::kCaptured},
        {macros::kCaptureEventKey, Key(0xA3, "RCtrl"), CaptureRoute::kCaptured},
        {macros::kCaptureEventKey, Key(0x41, ""), CaptureRoute::kDropped},
        {macros::kCaptureEventKey, Key(0x41, "", false, KeySource::kOtherDevice),
         CaptureRoute::kDropped},
    };
    for (const Case& c : cases) {
        KeyCapture capture;
        capture.Start(c.target);
        EXPECT_EQ(capture.Route(c.key), c.route) << c.target << " " << c.key.name;
        // Events passed to the recorder must not be remembered, so the captured key stays 0 on
        // that route as on a dropped one.
        EXPECT_EQ(capture.capturedKey(), c.route == CaptureRoute::kCaptured ? c.key.virtualKey : 0);
    }
}

TEST(KeyCapture, TheLastKeyWinsAndStartingAnotherTargetReplacesTheFirst) {
    KeyCapture capture;
    capture.Start(macros::kCaptureButtonKey);
    capture.Route(Key(0x41, "A"));
    capture.Route(Key(0xA0, "Shift"));  // ignored here
    capture.Route(Key(0x42, "B", true));
    EXPECT_EQ(capture.capturedKey(), 0x42);
    EXPECT_EQ(capture.capturedName(), "B");
    capture.Start(macros::kCaptureEventKey);
    capture.Route(Key(0xA0, "Shift"));
    EXPECT_EQ(capture.capturedName(), "Shift");
    capture.Stop();
    EXPECT_FALSE(capture.active());
    // Stop ends routing, and the captured key and name are emptied together by ClearCaptured.
    EXPECT_EQ(capture.Route(Key(0x43, "C")), CaptureRoute::kDropped);
    capture.ClearCaptured();
    EXPECT_EQ(capture.capturedKey(), 0);
    EXPECT_EQ(capture.capturedName(), "");
}

}  // namespace
}  // namespace pointrix::test
