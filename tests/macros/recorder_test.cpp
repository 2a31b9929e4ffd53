#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/macro_recorder.h"

namespace pointrix::test {
namespace {

using macros::KeyEvent;
using macros::KeySource;
using macros::MacroRecorder;
using macros::RecordList;
using macros::RecordOutcome;
using macros::RecordRow;

class FakeClock : public macros::MonotonicClock {
  public:
    std::uint64_t NowMs() const override { return now; }
    std::uint64_t now = 5'000;
};

KeyEvent Press(int vk, const std::string& name) {
    return KeyEvent{KeySource::kKeyboard, false, vk, name};
}
KeyEvent Release(int vk, const std::string& name) {
    return KeyEvent{KeySource::kKeyboard, true, vk, name};
}

const std::string kDown = "\xE2\x86\x93  ";
const std::string kUp = "\xE2\x86\x91  ";

std::vector<std::string> Texts(const RecordList& list) {
    std::vector<std::string> texts;
    for (const RecordRow& row : list.rows()) {
        texts.push_back(row.desc);
    }
    return texts;
}

class Recorder : public ::testing::Test {
  protected:
    FakeClock clock_;
    MacroRecorder recorder_{clock_};
    RecordList list_;
};

TEST_F(Recorder, RecordedDelayGivesTheGapsWithIncreasingStamps) {
    ASSERT_TRUE(recorder_.Start(macros::kRecordedDelay, 0));
    EXPECT_FALSE(recorder_.Start(macros::kRecordedDelay, 0));
    EXPECT_EQ(recorder_.OnKey(Press(0x41, "A"), list_), RecordOutcome::kRecorded);
    clock_.now += 40'000;  // cut to 31000
    EXPECT_EQ(recorder_.OnKey(Release(0x41, "A"), list_), RecordOutcome::kRecorded);
    clock_.now += 120;
    EXPECT_EQ(recorder_.OnKey(Press(0x0D, "Enter"), list_), RecordOutcome::kRecorded);
    EXPECT_EQ(recorder_.OnKey(Release(0x0D, "Enter"), list_), RecordOutcome::kRecorded);  // no gap
    clock_.now += 7;
    ASSERT_TRUE(recorder_.Stop(list_));
    EXPECT_FALSE(recorder_.recording());
    EXPECT_EQ(Texts(list_), (std::vector<std::string>{kDown + "A", "31000 ms", kUp + "A", "120 ms",
                                                      kDown + "Enter", kUp + "Enter", "7 ms"}));
    EXPECT_EQ(list_.rows()[0], (RecordRow{kDown + "A", macros::kKeyDown, 0x41, 5001}));
    EXPECT_EQ(list_.rows()[1], (RecordRow{"31000 ms", macros::kDelay, 31000, 5002}));
    for (int i = 1; i < list_.ItemCount(); ++i) {
        EXPECT_EQ(list_.rows()[i].timestamp, list_.rows()[i - 1].timestamp + 1);
    }
    EXPECT_FALSE(recorder_.Stop(list_));
}

TEST_F(Recorder, MouseInputAndNamelessKeysAreNeverRecorded) {
    ASSERT_TRUE(recorder_.Start(macros::kRecordedDelay, 0));
    EXPECT_EQ(recorder_.OnKey(KeyEvent{KeySource::kMouse, false, 1, "LB"}, list_),
              RecordOutcome::kIgnored);
    EXPECT_EQ(recorder_.OnKey(KeyEvent{KeySource::kOtherDevice, false, 0x41, ""}, list_),
              RecordOutcome::kIgnored);
    EXPECT_EQ(recorder_.OnKey(Press(0xE8, ""), list_), RecordOutcome::kIgnored);
    clock_.now += 50;
    EXPECT_EQ(recorder_.OnKey(Press(0x09, "Tab"), list_), RecordOutcome::kRecorded);
    EXPECT_EQ(Texts(list_), (std::vector<std::string>{kDown + "Tab"}));  // first key: no gap
    recorder_.Stop(list_);
    EXPECT_EQ(recorder_.OnKey(Press(0x09, "Tab"), list_), RecordOutcome::kIgnored);
}

TEST_F(Recorder, FixedDelayPutsThePauseBetweenKeysAndAtTheEnd) {
    ASSERT_TRUE(recorder_.Start(macros::kFixedDelay, 10));
    recorder_.OnKey(Press(0x41, "A"), list_);
    clock_.now += 999;
    recorder_.OnKey(Release(0x41, "A"), list_);
    recorder_.Stop(list_);
    EXPECT_EQ(Texts(list_), (std::vector<std::string>{kDown + "A", "10 ms", kUp + "A", "10 ms"}));
}

TEST_F(Recorder, NoDelayAndAFixedPauseOfZeroAddNoPauses) {
    for (const auto& [type, pause] :
         std::vector<std::pair<int, int>>{{macros::kNoDelay, 10}, {macros::kFixedDelay, 0}}) {
        RecordList list;
        ASSERT_TRUE(recorder_.Start(type, pause));
        recorder_.OnKey(Press(0x41, "A"), list);
        clock_.now += 300;
        recorder_.OnKey(Release(0x41, "A"), list);
        recorder_.Stop(list);
        EXPECT_EQ(Texts(list), (std::vector<std::string>{kDown + "A", kUp + "A"})) << type;
    }
}

TEST_F(Recorder, TheThirtiethEventEndsTheRecording) {
    ASSERT_TRUE(recorder_.Start(macros::kNoDelay, 0));
    for (int i = 0; i < 29; ++i) {
        ASSERT_EQ(recorder_.OnKey(Press(0x41, "A"), list_), RecordOutcome::kRecorded) << i;
    }
    EXPECT_EQ(recorder_.OnKey(Release(0x41, "A"), list_), RecordOutcome::kStoppedAtLimit);
    EXPECT_FALSE(recorder_.recording());
    EXPECT_EQ(list_.ItemCount(), 30);
    EXPECT_EQ(recorder_.OnKey(Press(0x42, "B"), list_), RecordOutcome::kIgnored);
}

TEST_F(Recorder, AKeyWhosePauseReachedTheLimitIsDropped) {
    ASSERT_TRUE(recorder_.Start(macros::kRecordedDelay, 0));
    // 14 keys with gaps: 1 + 13 * 2 = 27 rows, then a key with a gap makes 28 + 1.
    recorder_.OnKey(Press(0x41, "A"), list_);
    for (int i = 0; i < 14; ++i) {
        clock_.now += 5;
        recorder_.OnKey(Press(0x41, "A"), list_);
    }
    ASSERT_EQ(list_.ItemCount(), 29);
    clock_.now += 5;
    EXPECT_EQ(recorder_.OnKey(Press(0x42, "B"), list_), RecordOutcome::kDroppedAtLimit);
    EXPECT_FALSE(recorder_.recording());
    EXPECT_EQ(list_.ItemCount(), 30);
    EXPECT_EQ(list_.rows().back().desc, "5 ms");
}

TEST_F(Recorder, AListThatIsAlreadyFullTakesNoKey) {
    for (int i = 0; i < 30; ++i) {
        list_.Append(RecordRow{"10 ms", macros::kDelay, 10, i});
    }
    ASSERT_TRUE(recorder_.Start(macros::kRecordedDelay, 0));
    EXPECT_EQ(recorder_.OnKey(Press(0x41, "A"), list_), RecordOutcome::kDroppedAtLimit);
    EXPECT_EQ(list_.ItemCount(), 30);
}

TEST_F(Recorder, StampsWrapLikeTheTickCount) {
    clock_.now = 0xFFFF'FFFFULL;
    ASSERT_TRUE(recorder_.Start(macros::kNoDelay, 0));
    recorder_.OnKey(Press(0x41, "A"), list_);
    recorder_.OnKey(Release(0x41, "A"), list_);
    EXPECT_EQ(list_.rows()[0].timestamp, 0);
    EXPECT_EQ(list_.rows()[1].timestamp, 1);
}

}  // namespace
}  // namespace pointrix::test
