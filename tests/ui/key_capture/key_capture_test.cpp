/*
 * Sends synthetic Qt key events to a focused line edit and checks which virtual-key code and name
 * the capture service reports, and that the dialog around the field does not react. The fixture
 * shows and focuses the dialog first and makes the service last; a test then starts a capture and
 * types. A key field's sink appends to seen_, while a recording goes through FeedRecorder into a
 * RecordList, with its delays measured on a clock the test moves by hand. The counters
 * defaultPresses_ and shortcuts_ show a key that still got through to the toolkit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "macros/macro_recorder.h"
#include "macros/macro_types.h"
#include "macros/record_list.h"
#include "support/gui_test_app.h"
#include "ui/key_capture/key_capture.h"

namespace pointrix::test {
namespace {

// Time moves only when a test adds to now, so a recorded delay is an exact number whatever the
// speed of the machine.
class ManualClock : public macros::MonotonicClock {
  public:
    std::uint64_t NowMs() const override { return now; }
    std::uint64_t now = 1000;
};

// A dialog with two fields, a default button and shortcuts on the keys a
// toolkit acts on, so a key that slips past the capture shows.
class CaptureTest : public ::testing::Test {
  protected:
    // The focus is settled and asserted before the capture exists, because the tests read
    // hasFocus() afterwards to tell whether Tab was acted on.
    void SetUp() override {
        App();
        dialog_ = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog_.get());
        field_ = new QLineEdit(dialog_.get());
        other_ = new QLineEdit(dialog_.get());
        auto* ok = new QPushButton("OK", dialog_.get());
        // In a QDialog, Return typed in a line edit presses the default button, so the counter
        // below rises if Return gets past the capture.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++defaultPresses_; });
        layout->addWidget(field_);
        layout->addWidget(other_);
        layout->addWidget(ok);
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5),
              QKeySequence(Qt::ALT | Qt::Key_F)}) {
            auto* shortcut = new QShortcut(keys, dialog_.get());
            QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts_; });
        }
        dialog_->show();
        dialog_->activateWindow();
        field_->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(field_->hasFocus());
        capture_ = ui::MakeKeyCaptureService();
    }
    // The service goes before the dialog, the reverse of the order they were made in.
    void TearDown() override {
        capture_.reset();
        dialog_.reset();
    }

    // Clears seen_ first, so its size counts the events of this capture alone. The sink holds
    // this, so the capture must not outlive the fixture.
    void StartField(int target) {
        seen_.clear();
        capture_->StartKeyField(
            target, [this](int vk, const std::string& name) { seen_.emplace_back(vk, name); });
    }

    std::unique_ptr<QDialog> dialog_;
    QLineEdit* field_ = nullptr;
    QLineEdit* other_ = nullptr;
    int defaultPresses_ = 0;
    int shortcuts_ = 0;
    // Declared after dialog_, so plain member destruction would release the service first as well.
    std::unique_ptr<ui::KeyCaptureService> capture_;
    std::vector<std::pair<int, std::string>> seen_;
};

TEST_F(CaptureTest, KeysTheToolkitActsOnAreCapturedInstead) {
    StartField(macros::kCaptureEventKey);
    QTest::keyClick(field_, Qt::Key_Tab);
    EXPECT_TRUE(field_->hasFocus()) << "Tab did not move the focus";
    EXPECT_EQ(capture_->CapturedKey(), 0x09);
    EXPECT_EQ(capture_->CapturedName(), "Tab");

    QTest::keyClick(field_, Qt::Key_Return);
    EXPECT_EQ(defaultPresses_, 0) << "Enter did not press the default button";
    EXPECT_EQ(capture_->CapturedKey(), 0x0D);

    QTest::keyClick(field_, Qt::Key_Escape);
    QTest::keyClick(field_, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(shortcuts_, 0) << "no shortcut fired";
    EXPECT_TRUE(dialog_->isVisible()) << "Esc did not close the dialog";
    // keyClick with a modifier sends Alt down, F down, F up, Alt up. The event field takes lone
    // modifiers, so the last code is left Alt, 0xA4, and not that of F.
    EXPECT_EQ(capture_->CapturedKey(), 0xA4) << "Alt's release came last";

    // This click brings the sink to twelve calls: two each for Tab, Return, Esc and X, and four
    // for Alt+F, whose modifier has a press and a release of its own.
    QTest::keyClick(field_, Qt::Key_X);
    EXPECT_TRUE(field_->text().isEmpty()) << "no typing reached the field";
    EXPECT_TRUE(field_->hasFocus());

    // Press and release alike, the last one wins.
    EXPECT_EQ(seen_.size(), 12u);
    EXPECT_EQ(seen_.back(), (std::pair<int, std::string>{0x58, "X"}));

    // Once stopped, the keys act again.
    capture_->Stop();
    // The shortcut on Esc takes the key before the dialog can close on it, so the dialog is still
    // there for the Tab that follows.
    QTest::keyClick(field_, Qt::Key_Escape);
    EXPECT_EQ(shortcuts_, 1);
    QTest::keyClick(field_, Qt::Key_Tab);
    EXPECT_TRUE(other_->hasFocus());
    EXPECT_FALSE(capture_->Active());
}

TEST_F(CaptureTest, ACombinationEndsOnItsKeyAndFiresNoShortcut) {
    StartField(macros::kCaptureButtonKey);
    // Ctrl, Shift, F5 down, then up in reverse, as a keyboard sends them.
    QTest::keyPress(field_, Qt::Key_Control);
    // keyPress also sends a press for each modifier it is given, so Ctrl goes down a second time
    // here. This target drops lone modifiers, so the repeat changes nothing.
    QTest::keyPress(field_, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyPress(field_, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(capture_->CapturedKey(), 0x74);
    // If these releases were reported, the captured key would change from 0x74 to the 0xA0 or 0xA2
    // that the event field gives for Shift and Ctrl.
    QTest::keyRelease(field_, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(field_, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(shortcuts_, 0);
    EXPECT_EQ(capture_->CapturedKey(), 0x74) << "the button field leaves lone modifiers out";
    EXPECT_EQ(capture_->CapturedName(), "F5");
}

TEST_F(CaptureTest, TheEventFieldTakesLoneModifiersTheButtonFieldDoesNot) {
    // An expected value of 0 means that nothing was captured. Super counts as an ordinary key, so
    // both targets give 0x5B for it.
    struct Case {
        int target;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {macros::kCaptureButtonKey, Qt::Key_Shift, 0},
        {macros::kCaptureButtonKey, Qt::Key_Control, 0},
        {macros::kCaptureButtonKey, Qt::Key_Alt, 0},
        {macros::kCaptureButtonKey, Qt::Key_AltGr, 0},
        {macros::kCaptureButtonKey, Qt::Key_Super_L, 0x5B},
        {macros::kCaptureEventKey, Qt::Key_Shift, 0xA0},
        {macros::kCaptureEventKey, Qt::Key_Control, 0xA2},
        {macros::kCaptureEventKey, Qt::Key_Alt, 0xA4},
        {macros::kCaptureEventKey, Qt::Key_Super_L, 0x5B},
    };
    for (const Case& c : cases) {
        // Starting again empties the captured key, so a row that expects 0 can't be misled by the
        // row before it.
        StartField(c.target);
        // Sent as they are: the test library has no text for some of these keys.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
        QApplication::sendEvent(field_, &press);
        QApplication::sendEvent(field_, &release);
        EXPECT_EQ(capture_->CapturedKey(), c.expected) << c.target << " " << c.key;
    }
}

TEST_F(CaptureTest, RecordingFeedsTheRecorderUntilItsLimit) {
    ManualClock clock;
    macros::MacroRecorder recorder(clock);
    macros::RecordList list;
    ASSERT_TRUE(recorder.Start(macros::kRecordedDelay, 0));
    std::vector<macros::RecordOutcome> outcomes;
    // The recorder ends by itself at its limit. This callback sees that through recording() and
    // stops the capture within the same key event, so no later key is swallowed for a recorder
    // that has finished.
    capture_->StartRecording(ui::FeedRecorder(recorder, list, [&](macros::RecordOutcome o) {
        outcomes.push_back(o);
        if (!recorder.recording()) {
            capture_->Stop();  // from inside the sink
        }
    }));
    QTest::keyPress(field_, Qt::Key_A);
    // 40000 ms is above the ceiling, so the delay row holds 31000. No delay precedes the first
    // key, which leaves three rows: key down, delay, key up.
    clock.now += 40000;
    QTest::keyRelease(field_, Qt::Key_A);
    ASSERT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.Row(0)->type, macros::kKeyDown);
    EXPECT_EQ(list.Row(0)->value, 0x41);
    EXPECT_EQ(list.Row(1)->type, macros::kDelay);
    EXPECT_EQ(list.Row(1)->value, 31000) << "a pause is at most 31 s";
    EXPECT_EQ(list.Row(2)->type, macros::kKeyUp);

    // Tab and Esc are recorded too, never acted on; the limit ends it all.
    for (int i = 0; i < 20 && capture_->Active(); ++i) {
        // The clock moves between clicks, not between the press and release of one click. The
        // bound of 20 only keeps the loop finite if the limit is never reached.
        clock.now += 5;
        QTest::keyClick(field_, i % 2 == 0 ? Qt::Key_Tab : Qt::Key_Escape);
    }
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(capture_->Active());
    EXPECT_EQ(shortcuts_, 0);
    EXPECT_TRUE(field_->hasFocus());
    ASSERT_FALSE(outcomes.empty());
    EXPECT_NE(outcomes.back(), macros::RecordOutcome::kRecorded);
}

TEST_F(CaptureTest, StartingAnotherTargetReplacesTheFirst) {
    StartField(macros::kCaptureButtonKey);
    QTest::keyClick(field_, Qt::Key_B);
    std::vector<int> second;
    capture_->StartKeyField(macros::kCaptureEventKey,
                            [&](int vk, const std::string&) { second.push_back(vk); });
    EXPECT_EQ(capture_->CapturedKey(), 0) << "a new capture starts empty";
    QTest::keyClick(field_, Qt::Key_C);
    // The two are the press and release of B, sent before the second capture began.
    EXPECT_EQ(seen_.size(), 2u) << "the first sink gets nothing more";
    EXPECT_EQ(second, (std::vector<int>{0x43, 0x43}));
    EXPECT_EQ(capture_->Target(), macros::kCaptureEventKey);
}

}  // namespace
}  // namespace pointrix::test
