/*
 * Drives the dialogs through their real widgets and checks their layout in thirteen languages,
 * their texts and the codes they return. A modal dialog holds the test in its own event loop, so a
 * test first queues its input with WhenShown or a single-shot timer and then starts the loop; the
 * queued action runs inside it and ends the dialog. Layout tests need no loop: they create a
 * window, hand it to CheckLayout and destroy it before the next one. The current language is
 * shared by the whole process, so tests that switch it put the old one back at the end.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <thread>

#include "dui_test_support.h"
#include "localization/lan_text.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/palette_dialog.h"
#include "ui/dialogs/save_wait_dialog.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/layout_check.h"

namespace pointrix::test {
namespace {

// The shown top-level window of a window class name.
QWidget* TopWindow(const char* className) {
    // The class name is looked up as the widget's objectName. A window that exists but is still
    // hidden does not count, so nobody clicks on it too early.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == className && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// Once the named window shows, runs action on it.
void WhenShown(const char* className, std::function<void(QWidget*)> action) {
    // Polls every 10 ms, starting once an event loop runs, so this must be called before the modal
    // call that opens the window. The action often captures the test's locals by reference, which
    // holds because that modal call returns only after the action has ended the dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The action is captured by value, since the parameter is gone by the time the first tick
    // comes.
    QObject::connect(timer, &QTimer::timeout, [timer, className, action] {
        if (QWidget* w = TopWindow(className)) {
            // Stopped before the action runs: a click in it may process events, and a timer still
            // running could start the action a second time. The timer is emitting its own signal
            // here, so it is released with deleteLater and not with delete.
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

void ClickChild(QWidget* top, const char* name) {
    QWidget* child = top->findChild<QWidget*>(name);
    // A failed ASSERT leaves only this helper. The calling test goes on without the click.
    ASSERT_NE(child, nullptr) << name;
    QTest::mouseClick(child, Qt::LeftButton, {}, child->rect().center());
}

// Every message the window shows, with its title, in every shipped language:
// the title on its line and the message's lines inside the box.
TEST(MessageBoxTest, EveryMessageFitsItsBoxInEveryLanguage) {
    App();
    struct Shown {
        int message;
        int title;
        int style;
    };
    using ui::kMessageBoxOk;
    using ui::kMessageBoxOkCancel;
    // Text numbers of message and title, then the button style. Some messages come twice, such as
    // 386 under 368 and under 355, because each title has to fit on its line too.
    const Shown shown[] = {
        {56, 57, kMessageBoxOk},         {618, 535, kMessageBoxOk},       {619, 535, kMessageBoxOk},
        {57, 576, kMessageBoxOk},        {571, 570, kMessageBoxOkCancel}, {620, 355, kMessageBoxOk},
        {386, 368, kMessageBoxOk},       {387, 358, kMessageBoxOk},       {386, 355, kMessageBoxOk},
        {580, 551, kMessageBoxOk},       {580, 552, kMessageBoxOk},       {175, 177, kMessageBoxOk},
        {170, 171, kMessageBoxOkCancel}, {258, 253, kMessageBoxOkCancel}, {275, 276, kMessageBoxOk},
        {620, 265, kMessageBoxOk},
    };
    // Kept for the last line of the test, so that later tests run in the language they expect.
    const int before = CurrentLanguage();
    // The texts come from the data folder of the source tree, independent of the directory the
    // test is started in.
    SetLanguageProductDir(std::filesystem::path(POINTRIX_SOURCE_DIR) / "data");
    for (int lcid :
         {1033, 2052, 1031, 1036, 3082, 1046, 1040, 1045, 1049, 1055, 1041, 1042, 1028}) {
        SetCurrentLanguage(lcid);
        for (const Shown& s : shown) {
            // Names the combination in each failure below, for example "language 1031, text 56
            // titled 57".
            SCOPED_TRACE("language " + std::to_string(lcid) + ", text " +
                         std::to_string(s.message) + " titled " + std::to_string(s.title));
            // An empty text would fit any box, so a missing one has to be caught before the layout
            // check.
            ASSERT_FALSE(GetLanText(s.message).empty());
            ui::CUIMessageBox box(GetLanText(s.message), GetLanText(s.title), s.style);
            // 430 by 230 is also the size that ReturnsWhichButtonWasPressed finds on a box opened
            // through ShowMessageBox, so the check measures the box as it really appears.
            ASSERT_TRUE(box.Create(nullptr, "MessageBox", DUI::kStyleDefault, 0, 430, 230));
            // ADD_FAILURE does not stop the test, so one run lists the problems of all languages
            // and messages.
            for (const DUI::LayoutProblem& p : DUI::CheckLayout(box)) {
                ADD_FAILURE() << DUI::DescribeProblem(p);
            }
            box.DestroyWindow();
        }
    }
    // The same check finds a message too long for the box.
    std::string tooLong;
    // Thirty copies, with spaces between them to allow wrapping. The title stays a single copy, so
    // the message is the one thing that can fail and exactly one problem is expected.
    for (int i = 0; i < 30; ++i) {
        tooLong += GetLanText(57) + " ";
    }
    ui::CUIMessageBox box(tooLong, GetLanText(57), kMessageBoxOk);
    ASSERT_TRUE(box.Create(nullptr, "MessageBox", DUI::kStyleDefault, 0, 430, 230));
    const std::vector<DUI::LayoutProblem> problems = DUI::CheckLayout(box);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].control, "MText_32");
    EXPECT_EQ(problems[0].what, "lines do not fit");
    EXPECT_GT(problems[0].needed, problems[0].available);
    box.DestroyWindow();
    SetCurrentLanguage(before);
}

// The about box, the download and upgrade windows and the saving notice in
// every shipped language.
TEST(DialogLayoutTest, TheSmallWindowsFitTheirTextsInEveryLanguage) {
    App();
    const int before = CurrentLanguage();
    SetLanguageProductDir(std::filesystem::path(POINTRIX_SOURCE_DIR) / "data");
    for (int lcid :
         {1033, 2052, 1031, 1036, 3082, 1046, 1040, 1045, 1049, 1055, 1041, 1042, 1028}) {
        SetCurrentLanguage(lcid);
        SCOPED_TRACE("language " + std::to_string(lcid));
        // Checks one window and destroys it, so each language starts with newly built windows. The
        // name goes into the failure text because four kinds of window share one trace.
        auto check = [](DUI::MWindow& w, const char* name) {
            for (const DUI::LayoutProblem& p : DUI::CheckLayout(w)) {
                ADD_FAILURE() << name << ": " << DUI::DescribeProblem(p);
            }
            w.DestroyWindow();
        };
        ui::AboutDlg about(0x105);
        ASSERT_TRUE(about.Create(nullptr, "About Window", DUI::kStyleDefault, 0, 500, 300));
        check(about, "about");
        ui::UpdateProcessDlg download;
        ASSERT_TRUE(download.CreateWindowOver(nullptr));
        // The percentage is part of the label's text, so progress is set first to have the full
        // line measured.
        download.SetProgress(40);
        check(download, "download");
        ui::UpdateTipDlg upgrade;
        ASSERT_TRUE(upgrade.CreateWindowOver(nullptr));
        check(upgrade, "upgrade");
        ui::SaveWaitDlg saving;
        ASSERT_TRUE(saving.CreateNotice(nullptr));
        check(saving, "saving");
    }
    SetCurrentLanguage(before);
}

TEST(MessageBoxTest, ReturnsWhichButtonWasPressed) {
    App();
    struct Case {
        int style;
        const char* button;  // nullptr: Escape
        int expected;
    };
    // Style 4 has two buttons: MButton_33 returns 1 and MButton_34 returns 2. Style 0 has only
    // MButton_33, yet Escape still returns 2. Style 7 stands for a value other than the two named
    // styles and is expected to behave like style 0.
    const Case cases[] = {{4, "MButton_34", 2},
                          {4, "MButton_33", 1},
                          {0, "MButton_33", 1},
                          {0, nullptr, 2},
                          {7, nullptr, 2}};
    for (const Case& c : cases) {
        // Filled in by the action while the box is open and compared after ShowMessageBox has
        // returned.
        bool hasSecond = false;
        QSize size;
        WhenShown("MessageBox", [&](QWidget* box) {
            hasSecond = box->findChild<QWidget*>("MButton_34") != nullptr;
            size = box->size();
            if (c.button != nullptr) {
                ClickChild(box, c.button);
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(ui::ShowMessageBox("Restore the factory settings?", nullptr, "Restore", c.style),
                  c.expected)
            << "style " << c.style;
        EXPECT_EQ(hasSecond, c.style == 4);
        EXPECT_EQ(size, QSize(430, 230));
    }
}

TEST(MessageBoxTest, OwnedBoxBlocksItsOwner) {
    RecordingWindow owner;
    ASSERT_TRUE(owner.Make());
    auto* b = owner.CreateControl("MButton", 46, {0, 0, 100, 30});
    // The owner has to be on screen, as its button is clicked while the box is open.
    WidgetOf(owner)->show();
    WhenShown("MessageBox", [&](QWidget* box) {
        EXPECT_TRUE(box->isModal());
        // This click goes to the owner, not to the box. The box must survive it and still return 1
        // for its own button afterwards.
        QTest::mouseClick(WidgetOf(b), Qt::LeftButton);
        ClickChild(box, "MButton_33");
    });
    EXPECT_EQ(ui::ShowMessageBox("m", &owner, "t", 4), 1);
    (void)b;
}

TEST(PaletteDialogTest, OpensWithItsColourAndConfirms) {
    App();
    ui::MousePaletteDlg dlg;
    // Red is the low byte, so 0x123456 splits into red 0x56 = 86, green 0x34 = 52 and blue 0x12 =
    // 18, the decimal texts expected in fields 37, 38 and 39.
    dlg.SetColor(0x123456);
    std::string red, green, blue;
    WhenShown("PaletteDlg", [&](QWidget* w) {
        red = w->findChild<QLineEdit*>("MEdit_37")->text().toStdString();
        green = w->findChild<QLineEdit*>("MEdit_38")->text().toStdString();
        blue = w->findChild<QLineEdit*>("MEdit_39")->text().toStdString();
        ClickChild(w, "MButton_48");
    });
    EXPECT_EQ(dlg.Run(nullptr), 1);
    EXPECT_EQ(dlg.GetColor(), 0x123456u);
    EXPECT_EQ(red, "86");  // low byte
    EXPECT_EQ(green, "52");
    EXPECT_EQ(blue, "18");
}

TEST(PaletteDialogTest, CloseButtonMeansNoColour) {
    App();
    ui::MousePaletteDlg dlg;
    // Starts from white, so that the 0 read at the end can only come from closing the dialog and
    // not from the starting colour.
    dlg.SetColor(0xFFFFFF);
    WhenShown("PaletteDlg", [&](QWidget* w) { ClickChild(w, "CImageButton_31"); });
    EXPECT_EQ(dlg.Run(nullptr), 2);
    EXPECT_EQ(dlg.GetColor(), 0u);
}

TEST(PaletteDialogTest, PresetsAndFieldsComposeTheColour) {
    App();
    ui::MousePaletteDlg dlg;
    dlg.SetColor(0x00FF00);
    std::string clampedText;
    WhenShown("PaletteDlg", [&](QWidget* w) {
        // 16776960 is 0xFFFF00, and with red in the low byte that means red 0, green 255, blue
        // 255. The starting colour had no blue, so "255" in field 39 shows that the fields follow
        // the preset.
        ClickChild(w, "CColorButton_45");  // the sixth preset: 16776960
        EXPECT_EQ(dlg.GetColor(), 16776960u);
        EXPECT_EQ(w->findChild<QLineEdit*>("MEdit_39")->text(), "255");
        // Red typed out of range: clamped and rewritten; green left as is.
        auto* r = w->findChild<QLineEdit*>("MEdit_37");
        r->setFocus();
        // Selecting all makes the typed digits replace the old number instead of adding to it.
        r->selectAll();
        QTest::keyClicks(r, "300");
        // Return applies the field but leaves the dialog open; the later steps still use it.
        QTest::keyClick(r, Qt::Key_Return);
        clampedText = r->text().toStdString();
        auto* b = w->findChild<QLineEdit*>("MEdit_39");
        b->setFocus();
        b->selectAll();
        // The letter must not count: blue becomes 7. With red clamped to 255 and green still 255
        // from the preset, the result is (255, 255, 7).
        QTest::keyClicks(b, "7x");
        QTest::keyClick(b, Qt::Key_Return);
        ClickChild(w, "MButton_48");
    });
    EXPECT_EQ(dlg.Run(nullptr), 1);
    EXPECT_EQ(clampedText, "255");
    EXPECT_EQ(dlg.GetColor(), DUI::MakeColorRef(255, 255, 7));
}

TEST(PaletteDialogTest, BlackConfirmedReadsAsNoColour) {
    App();
    ui::MousePaletteDlg dlg;
    dlg.SetColor(0);
    WhenShown("PaletteDlg", [&](QWidget* w) { ClickChild(w, "MButton_48"); });
    // GetColor gives 0 for confirmed black and for a closed dialog alike. Only the result of Run
    // tells them apart: 1 here, 2 after the close button.
    EXPECT_EQ(dlg.Run(nullptr), 1);
    EXPECT_EQ(dlg.GetColor(), 0u);
}

TEST(AboutDialogTest, VersionLineOfTheReleaseNumber) {
    // The digits are hexadecimal in lower case. The low byte follows the dot with two digits, so
    // 0x105 gives 1.05, and one digit stands before it, so 0x1234 gives 1.34 without its top
    // digit. Zero is a case of its own: 0.0, not 0.00.
    const std::pair<unsigned, const char*> cases[] = {{0x105, "Firmware: v1.05"},
                                                      {0x1234, "Firmware: v1.34"},
                                                      {0, "Firmware: v0.0"},
                                                      {0xa1f, "Firmware: va.1f"}};
    for (const auto& [release, line] : cases) {
        EXPECT_EQ(ui::FormatReleaseVersion("Firmware", release), line);
    }
}

TEST(AboutDialogTest, ClosesItself) {
    App();
    WhenShown("About Window", [&](QWidget* w) {
        EXPECT_EQ(w->size(), QSize(500, 300));
        ClickChild(w, "CImageButton_30");
    });
    // Show runs the whole dialog and returns 1 for its close button, unlike the palette, where
    // closing returns 2.
    EXPECT_EQ(ui::AboutDlg::Show(nullptr, 0x105), 1);
}

TEST(SaveWaitDialogTest, ARestartKeepsItVisibleForTheWholePeriodAgain) {
    RecordingWindow owner;
    ASSERT_TRUE(owner.Make());
    // Visible for 300 ms after each request, short enough for a test.
    ui::SaveWaitDlg notice(300);
    ASSERT_TRUE(notice.CreateNotice(&owner));
    EXPECT_FALSE(notice.IsWindowVisible()) << "hidden until the first request";
    QElapsedTimer clock;
    clock.start();
    notice.Restart();
    EXPECT_TRUE(notice.IsWindowVisible());
    // Leaves about 100 ms of the first period. If the second request did not start the period
    // anew, the notice would vanish about 100 ms after it, far below the 280 checked further down.
    QTest::qWait(200);
    notice.Restart();
    // Read after Restart has returned, so the measured span can be slightly shorter than the real
    // one. That and timer rounding are why 280 is accepted for a period of 300.
    const qint64 second = clock.elapsed();
    ASSERT_TRUE(SpinUntil([&] { return !notice.IsWindowVisible(); }, 3000));
    EXPECT_GE(clock.elapsed() - second, 280) << "hidden a full period after the second request";
    notice.Restart();
    EXPECT_TRUE(notice.IsWindowVisible()) << "it can be shown again";
}

TEST(UpdateDialogsTest, UpgradeProgressFromTheWorkerThread) {
    App();
    ui::UpdateTipDlg tip;
    ASSERT_TRUE(tip.CreateWindowOver(nullptr));
    std::string seen;
    std::thread worker;
    // The worker starts from a timer so that its calls arrive while ShowModal is already running
    // its loop.
    QTimer::singleShot(10, [&] {
        worker = std::thread([&] {
            tip.Progress(40, "Upgrading");
            // Ends the modal loop from the worker, with result 1.
            tip.Finish();
        });
    });
    EXPECT_EQ(tip.ShowModal(true), 1);
    // The loop ends only through the worker, so it has been started by now. It uses tip by
    // reference and must be finished before tip goes out of scope.
    worker.join();
    // Caption and percentage are joined into one line, and both text and bar can still be read
    // after the loop has ended.
    EXPECT_EQ(tip.GetProgressText(), "Upgrading: 40%");
    EXPECT_EQ(tip.Get<DUI::MProgress>(32)->GetProgress(), 40);
}

TEST(UpdateDialogsTest, DownloadProgressText) {
    App();
    ui::UpdateProcessDlg dlg;
    ASSERT_TRUE(dlg.CreateWindowOver(nullptr));
    dlg.SetProgress(37);
    // Control 31 is the text line and control 32 the bar; one SetProgress call updates both.
    EXPECT_EQ(dlg.FindControl(31)->GetTitle(), "下载文件中: 37%");
    EXPECT_EQ(dlg.Get<DUI::MProgress>(32)->GetProgress(), 37);
    // Out of range on purpose: the bar stops at 100.
    dlg.SetProgress(250);
    EXPECT_EQ(dlg.Get<DUI::MProgress>(32)->GetProgress(), 100);
    QTimer::singleShot(10, [&] { dlg.Close(); });
    EXPECT_EQ(dlg.ShowModal(true), 2) << "closing ends it as cancelled";
    // Closing also destroys the window; it does not merely hide it.
    EXPECT_FALSE(dlg.IsCreated());
}

}  // namespace
}  // namespace pointrix::test
