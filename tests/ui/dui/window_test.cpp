/*
 * Checks the window layer while it runs: modal loops and their results, timers, messages posted
 * from other threads and a pop-up menu, followed by the text helpers and the lookup of skin
 * pictures. Most window tests make a RecordingWindow, set something going and let an event loop
 * run until its lists show the outcome. Posting goes through a Dispatcher held by shared pointer,
 * so a thread can keep it after the window is gone. The skin folder is a setting for the whole
 * process, and the skin test clears it when done.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "dui_test_support.h"
#include "support/temp_dir.h"
#include "ui/dui/qt/skin.h"

namespace pointrix::test {
namespace {

TEST(WindowTest, ModalLoopResults) {
    struct Case {
        const char* name;
        std::function<void(RecordingWindow&)> end;
        int expected;
    };
    // 1 is confirmed, 2 is cancelled and 0 means the window went away without an answer. Escape
    // counts as cancel.
    const Case cases[] = {
        {"ok", [](RecordingWindow& w) { w.DoOK(); }, 1},
        {"cancel", [](RecordingWindow& w) { w.DoCancel(); }, 2},
        {"destroyed", [](RecordingWindow& w) { w.DestroyWindow(); }, 0},
        {"escape", [](RecordingWindow& w) { QTest::keyClick(WidgetOf(w), Qt::Key_Escape); }, 2},
    };
    for (const Case& c : cases) {
        RecordingWindow w;
        ASSERT_TRUE(w.Make(300, 200));
        int inits = 0;
        w.onInit = [&] { ++inits; };
        // Queued before ShowModal, which does not return until the window ends. The references
        // stay valid because the timer fires inside that call.
        QTimer::singleShot(20, [&] { c.end(w); });
        EXPECT_EQ(w.ShowModal(true), c.expected) << c.name;
        // onInit is set only after Make, so a count of 1 shows that OnInitDialog belongs to the
        // modal run and not to the creation.
        EXPECT_EQ(inits, 1) << c.name;
        EXPECT_FALSE(w.IsWindowVisible()) << c.name;
    }
}

TEST(WindowTest, CreateLaysOutCentresAndKeepsControls) {
    RecordingWindow w;
    ASSERT_TRUE(w.Make(1300, 788));
    EXPECT_FALSE(w.Create(nullptr, "Again", DUI::kStyleDefault, 0, 10, 10)) << "created once";
    EXPECT_NE(w.GetSafeHwnd(), 0u);
    const DUI::Rect client = w.GetClientRect();
    EXPECT_EQ(client.Width(), 1300);
    EXPECT_EQ(client.Height(), 788);
    w.CenterWindow();
    const DUI::Rect r = w.GetWindowRect();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of tolerance, because halving whole coordinates rounds, and QRect::center() rounds
    // as well.
    EXPECT_NEAR((r.left + r.right) / 2, screen.center().x(), 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, screen.center().y(), 1);
    EXPECT_TRUE(WidgetOf(w)->windowFlags().testFlag(Qt::FramelessWindowHint));
    w.DestroyWindow();
    EXPECT_EQ(w.GetSafeHwnd(), 0u);
    EXPECT_FALSE(w.IsCreated());
}

TEST(WindowTest, TimersFireUntilKilled) {
    RecordingWindow w;
    ASSERT_TRUE(w.Make());
    w.SetTimer(200, 10);
    w.SetTimer(7, 15);
    ASSERT_TRUE(SpinUntil([&] { return w.timers.size() >= 4; }));
    w.KillTimer(200);
    w.KillTimer(7);
    // Cleared after both timers are killed, so anything in the list later is a tick that should
    // not have come. The 60 ms wait covers six periods of the first timer and four of the second.
    w.timers.clear();
    QTest::qWait(60);
    EXPECT_TRUE(w.timers.empty());
    EXPECT_FALSE(w.HasTimer(200));
}

TEST(WindowTest, DestroyingTheOwnerEndsAnOwnedModalLoop) {
    RecordingWindow owner;
    ASSERT_TRUE(owner.Make());
    RecordingWindow child;
    ASSERT_TRUE(
        child.Create(&owner, "Child", DUI::kStyleDefault, DUI::kExStyleToolWindow, 200, 100));
    // The owner is destroyed while the child's loop is running. The child must leave the loop with
    // 0, as if destroyed itself, and no longer count as created.
    QTimer::singleShot(20, [&] { owner.DestroyWindow(); });
    EXPECT_EQ(child.ShowModal(true), 0);
    EXPECT_FALSE(child.IsCreated());
}

// Messages posted from other threads arrive on the UI thread, each
// thread's messages in the order it posted them, none lost.
TEST(WindowTest, PostedMessagesArriveInOrderOnTheUiThread) {
    class Counting : public RecordingWindow {
      public:
        // Set when the object is constructed, which happens on the test's thread, the one that
        // also runs the widgets.
        std::thread::id uiThread = std::this_thread::get_id();
        // Atomic because, if delivery went wrong, it would be written from another thread.
        std::atomic<bool> offThread{false};

      protected:
        std::intptr_t OnWindowMessage(unsigned m, std::uintptr_t wp, std::intptr_t lp) override {
            if (std::this_thread::get_id() != uiThread) {
                offThread = true;
            }
            return RecordingWindow::OnWindowMessage(m, wp, lp);
        }
    };
    Counting w;
    ASSERT_TRUE(w.Make());
    std::shared_ptr<DUI::Dispatcher> d = w.GetDispatcher();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Both are captured by value: t changes with the next round of the loop, and each thread
        // holds its own share of the dispatcher.
        threads.emplace_back([d, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // wParam carries the thread and lParam a running number, which lets the receiver
                // check the order for each thread.
                d->PostWindowMessage(1692 + t, static_cast<std::uintptr_t>(t), i);
            }
        });
    }
    // The UI thread waits here without handling events, so the 8000 messages pile up and are
    // delivered in the loop below.
    for (auto& t : threads) {
        t.join();
    }
    ASSERT_TRUE(SpinUntil([&] { return w.messages.size() == kThreads * kPerThread; }, 10000));
    // The next number expected from each thread. A missing entry starts at 0, which is also the
    // first number sent. Messages of different threads may mix freely; a gap or swap within one
    // thread fails.
    std::map<std::uintptr_t, std::intptr_t> next;
    for (const MessageRecord& m : w.messages) {
        EXPECT_EQ(m.message, 1692u + m.wParam);
        EXPECT_EQ(m.lParam, next[m.wParam]) << "thread " << m.wParam;
        next[m.wParam] = m.lParam + 1;
    }
    EXPECT_FALSE(w.offThread);

    // After the window is gone posting is refused, never a crash.
    w.DestroyWindow();
    EXPECT_FALSE(d->PostWindowMessage(1694, 0, 1));
}

TEST(WindowTest, DispatcherOutlivesItsWindow) {
    std::shared_ptr<DUI::Dispatcher> d;
    {
        RecordingWindow w;
        ASSERT_TRUE(w.Make());
        d = w.GetDispatcher();
        // Accepted but not yet handled when the window is destroyed at the end of this block.
        EXPECT_TRUE(d->PostWindowMessage(1692, 1, 0));
    }
    EXPECT_FALSE(d->PostWindowMessage(1692, 1, 0));
    // Gives the leftover message its chance to be delivered; it must not reach the destroyed
    // window.
    QCoreApplication::processEvents();
}

TEST(WindowTest, MenuPostsTheChosenItemToItsOwner) {
    RecordingWindow w;
    ASSERT_TRUE(w.Make());
    DUI::MenuWnd menu;
    ASSERT_TRUE(menu.Create(&w, {100, 100}, 1710, 170));
    menu.AddMenu("Left click", 105);
    menu.AddMenu("Pause", 103);
    ASSERT_TRUE(menu.Popup());
    EXPECT_TRUE(menu.IsOpen());
    // An id from the menu is accepted and 999, which was not added, is refused. The choice comes
    // to the owner as message 1710 with the id in lParam, and only once the event loop runs.
    EXPECT_TRUE(menu.Choose(103));
    EXPECT_FALSE(menu.Choose(999));
    ASSERT_TRUE(SpinUntil([&] { return !w.messages.empty(); }));
    EXPECT_EQ(w.messages[0].message, 1710u);
    EXPECT_EQ(w.messages[0].lParam, 103);
    menu.Close();
}

TEST(TextTest, Utf16CountsAndCuts) {
    EXPECT_EQ(DUI::Utf16Length(""), 0u);
    EXPECT_EQ(DUI::Utf16Length("abc"), 3u);
    EXPECT_EQ(DUI::Utf16Length("鼠标"), 2u);
    // One unit for the letter and a surrogate pair for the emoji make 3. Cutting at 2 would split
    // the pair, so only "a" is left, while cutting at 3 keeps both.
    EXPECT_EQ(DUI::Utf16Length("a😀"), 3u) << "outside the BMP: two units";
    EXPECT_EQ(DUI::CutToUtf16Units("a😀b", 2), "a") << "a pair is never split";
    EXPECT_EQ(DUI::CutToUtf16Units("a😀b", 3), "a😀");
    EXPECT_EQ(DUI::CutToUtf16Units("鼠标鼠标", 3), "鼠标鼠");
    EXPECT_EQ(DUI::CutToUtf16Units(std::string(300, 'x'), 255).size(), 255u);
    EXPECT_EQ(DUI::Utf16Length("\xff\xfe"), 2u) << "invalid bytes count one each";
}

TEST(TextTest, LeadingNumber) {
    // Reading stops at the first character that is not a digit. A minus sign is none, so "-5"
    // gives 0, and a number too large for int ends at INT_MAX.
    const std::pair<const char*, int> cases[] = {{"", 0},
                                                 {"abc", 0},
                                                 {"12ab", 12},
                                                 {"255", 255},
                                                 {"007", 7},
                                                 {"-5", 0},
                                                 {"99999999999", INT_MAX}};
    for (const auto& [text, n] : cases) {
        EXPECT_EQ(DUI::LeadingNumber(text), n) << text;
    }
}

TEST(SkinTest, NamesResolveInsideTheSkinFolderSvgFirst) {
    App();
    TempDir dir;
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10"><rect width="40" height="10" fill="#f00"/></svg>)";
    ASSERT_TRUE(WriteFile(dir / "skin" / "img_button.svg", svg));
    // Not a valid picture, and it should not matter: a request for the .png name resolves to the
    // .svg beside it.
    ASSERT_TRUE(WriteFile(dir / "skin" / "img_button.png", "not a picture"));
    ASSERT_TRUE(WriteFile(dir / "skin" / "icon" / "tab_key.svg", svg));
    // Lies next to the skin folder. A relative name must not climb out to it, while its full path
    // is accepted.
    ASSERT_TRUE(WriteFile(dir / "secret.svg", svg));
    DUI::Manager::SetTheme((dir / "skin").string());
    EXPECT_TRUE(DUI::skin::Resolve("img_button.png").endsWith("img_button.svg"));
    EXPECT_FALSE(DUI::skin::Resolve("icon\\tab_key.png").isEmpty()) << "Windows separators";
    EXPECT_FALSE(DUI::skin::Resolve("icon//tab_key.png").isEmpty());
    EXPECT_TRUE(DUI::skin::Resolve("..\\secret.png").isEmpty()) << "never outside the skin folder";
    EXPECT_TRUE(DUI::skin::Resolve("missing.png").isEmpty());
    EXPECT_FALSE(DUI::skin::Resolve((dir / "secret.png").string()).isEmpty())
        << "catalog pictures are full paths";
    // A strip of 4 states of 10 x 10.
    EXPECT_EQ(DUI::skin::ImageSize("img_button.png", 4), QSize(10, 10));
    // A single picture used for 4 states keeps its size.
    EXPECT_EQ(DUI::skin::ImageSize("icon\\tab_key.png", 1), QSize(40, 10));

    // Drawn crisp at twice the pixels on a 2x screen.
    QPixmap target(QSize(80, 20));
    target.setDevicePixelRatio(2.0);
    target.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the pixels are read.
        QPainter p(&target);
        EXPECT_TRUE(DUI::skin::DrawImage(p, QRectF(0, 0, 40, 10), "img_button.png", 1));
        EXPECT_FALSE(DUI::skin::DrawImage(p, QRectF(0, 0, 40, 10), "missing.png", 1));
    }
    // The last pixel in the far corner. It is pure red only if the drawing fills the full doubled
    // resolution.
    EXPECT_EQ(target.toImage().pixelColor(79, 19), QColor(255, 0, 0));
    DUI::Manager::SetTheme("");
}

}  // namespace
}  // namespace pointrix::test
