// The version page in the main window, its worker only recording tasks:
// controls, version labels, its buttons and the update offers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "localization/lan_text.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/dui.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "update/panels/version_page/version_page.h"
#include "update/panels/version_page/version_page_ids.h"
#include "version_page_fixture.h"
#include "worker/update_center.h"
#include "worker/window_messages.h"

namespace pointrix::test {
namespace {

using namespace ui::version_page;

// The worker takes the tasks on its own thread: they are read after a moment.
class RecordingWindow : public TaskRecordingWindow {
  public:
    using TaskRecordingWindow::TaskRecordingWindow;
    // The 30 ms spin comes before the read, so a task queued by the last click has time to arrive.
    // An empty list means that none came within that time.
    std::vector<int> Tasks() {
        Spin(30);
        return TaskRecordingWindow::Tasks();
    }
    // Spins first as well, or a task still on its way would land after the clearing and be counted
    // against the test.
    void ClearTasks() {
        Spin(30);
        TaskRecordingWindow::ClearTasks();
    }
};

// The page and the test share center_, so a test can put a check result there and the window's
// offer will find it, with no server involved. Settings, database and window are made anew for a
// test.
class VersionPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config");
        // The setup takes plain pointers to settings_ and db_, so both must outlive the window.
        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        ui::FeaturePages pages;
        pages.version = ui::MakeVersionPage(center_);
        window_ = std::make_unique<RecordingWindow>(setup, std::move(pages));
        ASSERT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        // The page is opened only once the window reports that it has started; an ASSERT stops the
        // test here, as nothing below would make sense without it.
        ASSERT_TRUE(SpinUntil([&] { return window_->Started(); }));
        // Its controls are made when it is first shown.
        ASSERT_TRUE(window_->OpenPage(ui::kIdVersionPage));
        // Starting up and opening the page may queue tasks of their own; they are dropped so that
        // a test sees only what it causes itself.
        window_->ClearTasks();
    }
    // The window is torn down before it is destroyed, and the last spin lets events it left in the
    // queue run out before the next test.
    void TearDown() override {
        window_->Teardown();
        window_.reset();
        Spin(20);
    }

    DUI::MControl* C(int id) const { return window_->FindControl(id); }
    std::string Title(int id) const { return C(id) != nullptr ? C(id)->GetTitle() : "<none>"; }
    // The event is handled inside this call, and so is a message box it opens. A MessageBoxAnswer
    // must therefore exist before the click, and can be asked right after it.
    void Click(int id) { window_->DispatchControlEvent(id, DUI::kEventClick, 0); }
    // Puts a finished check that found a newer version into the center, as the worker would after
    // asking the server.
    void Remote(bool software, const std::string& version) {
        update::VersionCheck check;
        check.outcome = update::CheckOutcome::Newer;
        check.httpResult = update::kHttpComplete;
        check.remoteVersion = version;
        if (software) {
            center_->ApplySoftwareCheck(check);
        } else {
            center_->ApplyFirmwareCheck(check);
        }
    }

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    std::shared_ptr<update::UpdateCenter> center_ = std::make_shared<update::UpdateCenter>();
    // Declared last, so it would be destroyed before the settings and the database it points to,
    // even without TearDown.
    std::unique_ptr<RecordingWindow> window_;
};

TEST_F(VersionPageTest, ItsControlsCarryTheirTexts) {
    EXPECT_EQ(Title(kCaption), GetLanText(76));
    EXPECT_EQ(Title(kFirmwareLabel), GetLanText(551));
    EXPECT_EQ(Title(kReceiverLabel), GetLanText(552));
    EXPECT_EQ(Title(kRestoreLabel), GetLanText(558));
    EXPECT_EQ(Title(kFirmwareStatus), GetLanText(580));
    EXPECT_EQ(Title(kReceiverStatus), GetLanText(580));
    EXPECT_EQ(Title(kFirmwareCheck), GetLanText(578));
    EXPECT_EQ(Title(kReceiverCheck), GetLanText(578));
    EXPECT_EQ(Title(kRestore), GetLanText(558));
    EXPECT_EQ(C(kFirmwareCheck)->GetImage(), "img_button.png");
    for (int id : {240, 241, 242}) {
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(C(id), nullptr);
        EXPECT_EQ(C(id)->GetClassName(), "CRoundArea");
    }
    for (int id : {kFirmwareRow, kReceiverRow, kRestoreRow}) {
        EXPECT_EQ(C(id)->GetImage(), "img_area_content.png");
    }
}

// The cases run on one window in this order, so each change of row also shows that the row used
// before is reset. The receiver case finds the firmware label still holding "V1.05" from the cable
// case and expects the bare text 551 again, with an empty note. Without a connection the firmware
// row is used, as with a cable.
TEST_F(VersionPageTest, TheLabelGoesToTheRowOfTheConnection) {
    struct Case {
        ConnectionMode kind;
        int labelId, noteId, otherLabel, otherNote;
        bool firmwareButton;
    };
    const Case cases[] = {
        {ConnectionMode::kCable, kFirmwareLabel, kFirmwareStatus, kReceiverLabel, kReceiverStatus,
         true},
        {ConnectionMode::kReceiver, kReceiverLabel, kReceiverStatus, kFirmwareLabel,
         kFirmwareStatus, false},
        {ConnectionMode::kNone, kFirmwareLabel, kFirmwareStatus, kReceiverLabel, kReceiverStatus,
         true},
    };
    // The same label goes to both rows, so the receiver row shows what it was given and does not
    // build its own.
    const std::string label = GetLanText(551) + ": V1.05";
    for (const Case& c : cases) {
        SCOPED_TRACE(ModeNumber(c.kind));
        window_->ShowFirmwareVersion(c.kind, label, GetLanText(580));
        EXPECT_EQ(Title(c.labelId), label);
        EXPECT_EQ(Title(c.noteId), GetLanText(580));
        EXPECT_EQ(Title(c.otherLabel), GetLanText(c.otherLabel == kFirmwareLabel ? 551 : 552));
        EXPECT_EQ(Title(c.otherNote), "");
        EXPECT_EQ(C(kFirmwareCheck)->IsEnabled(), c.firmwareButton);
        EXPECT_EQ(C(kReceiverCheck)->IsEnabled(), !c.firmwareButton);
    }
}

TEST_F(VersionPageTest, ALanguageChangeKeepsTheVersion) {
    window_->ShowFirmwareVersion(ConnectionMode::kCable, GetLanText(551) + ": V1.05",
                                 GetLanText(580));
    window_->SetLanguage(2052);
    // GetLanText is called after the switch, so the expected text is in the new language while the
    // version is still the old one.
    EXPECT_EQ(Title(kFirmwareLabel), GetLanText(551) + ": V1.05");
    EXPECT_EQ(Title(kFirmwareStatus), GetLanText(580));
    EXPECT_EQ(Title(kReceiverLabel), GetLanText(552));
    EXPECT_EQ(Title(kCaption), GetLanText(76));
    // Shows that the language really changed; otherwise the checks above would pass with nothing
    // translated.
    EXPECT_NE(GetLanText(551), "Mouse Firmware");
}

TEST_F(VersionPageTest, TheFirmwareCheckNeedsAnAddress) {
    MessageBoxAnswer answer(1);
    Click(kFirmwareCheck);
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Title(), GetLanText(551));
    EXPECT_EQ(answer.Message(), GetLanText(580));
    EXPECT_TRUE(window_->Tasks().empty());

    CurrentDevice device;
    device.deviceAttr = "vireo";
    // The worker only records its tasks, so nothing is fetched from this address; it merely must
    // not be empty.
    device.firmwareUrl = "http://127.0.0.1:1/fw/";
    window_->ShowCurrentDevice(201, device);
    Click(kFirmwareCheck);
    EXPECT_EQ(window_->Tasks(), (std::vector<int>{24}));
}

TEST_F(VersionPageTest, TheReceiverButtonOnlyTells) {
    MessageBoxAnswer answer(1);
    Click(kReceiverCheck);
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Title(), GetLanText(552));
    EXPECT_EQ(answer.Message(), GetLanText(580));
    EXPECT_TRUE(window_->Tasks().empty());
}

TEST_F(VersionPageTest, ASoftwareOfferDeclinedQueuesNothing) {
    Remote(true, "1.0.1");
    // An answer other than 1 closes the box instead of clicking its button.
    MessageBoxAnswer answer(2);
    // The message is posted and so handled later, in the event loop. Unlike after a click, the
    // test has to wait for the box.
    window_->PostMessage(gui::kWmUpdateAvailable, 1, 1);
    ASSERT_TRUE(WaitFor([&] { return answer.Seen(); }));
    EXPECT_EQ(answer.Title(), GetLanText(581));
    EXPECT_EQ(answer.Message(), GetLanText(582) + ":V1.0.1, " + GetLanText(583));
    EXPECT_TRUE(window_->Tasks().empty());
    EXPECT_EQ(window_->DownloadWindow(), nullptr);
}

TEST_F(VersionPageTest, AnAcceptedSoftwareOfferDownloadsWithProgressUntilClosed) {
    Remote(true, "1.0.1");
    MessageBoxAnswer answer(1);
    bool posted = false;
    std::string shown;
    // Runs inside the download window's modal loop.
    Poller user([&] {
        auto* dlg = window_->DownloadWindow();
        if (dlg == nullptr || !dlg->IsInModalLoop()) {
            return false;
        }
        // The step is called again and again, so the flag keeps the progress from being posted
        // more than once.
        if (!posted) {
            window_->PostMessage(gui::kWmDownloadProgress, 0, 42);
            posted = true;
            return false;
        }
        if (dlg->Get<DUI::MProgress>(32)->GetProgress() != 42) {
            return false;
        }
        shown = dlg->FindControl(31)->GetTitle();
        // The user closes it: the download stops with it.
        center_->SoftwareTransfer().Start();
        dlg->FindControl(33)->Notify(DUI::kEventClick, 0);
        return true;
    });
    window_->PostMessage(gui::kWmUpdateAvailable, 1, 1);
    // The click alone is not the end: the window must also be gone before the results are read.
    ASSERT_TRUE(WaitFor([&] {
        return user.Done() && window_->DownloadWindow() != nullptr &&
               !window_->DownloadWindow()->IsCreated();
    }));
    EXPECT_EQ(window_->Tasks(), (std::vector<int>{26}));
    EXPECT_EQ(shown, "下载文件中: 42%");
    // The transfer was started by hand just before the click, so it can only have been stopped by
    // the closing.
    EXPECT_FALSE(center_->SoftwareTransfer().Running());
}

TEST_F(VersionPageTest, AnAcceptedFirmwareOfferOpensTheUpgradeWindow) {
    Remote(false, "108");
    MessageBoxAnswer answer(1);
    Poller worker([&] {
        auto* tip = window_->UpgradeWindow();
        if (tip == nullptr || !tip->IsInModalLoop()) {
            return false;
        }
        // The recording worker does no upgrade, so the test must end the modal loop itself.
        window_->CloseUpgradeProgress();
        return true;
    });
    window_->PostMessage(gui::kWmUpdateAvailable, 2, 1);
    // worker.Done() is tested first: it turns true only after UpgradeWindow() was seen non-null,
    // so the dereference behind it is good.
    ASSERT_TRUE(
        WaitFor([&] { return worker.Done() && !window_->UpgradeWindow()->IsInModalLoop(); }));
    EXPECT_EQ(answer.Title(), GetLanText(551));
    // The remote text "108" is shown as "V1.08", while a software version such as "1.0.1" only
    // gets the "V".
    EXPECT_EQ(answer.Message(), GetLanText(582) + ":V1.08, " + GetLanText(583));
    EXPECT_EQ(window_->Tasks(), (std::vector<int>{27}));
}

TEST_F(VersionPageTest, AnOfferWithoutARemoteVersionAsksNothing) {
    MessageBoxAnswer answer(1, 300);
    window_->PostMessage(gui::kWmUpdateAvailable, 1, 1);
    window_->PostMessage(gui::kWmUpdateAvailable, 2, 1);
    window_->PostMessage(gui::kWmUpdateAvailable, 3, 1);
    // There is no event to wait for when nothing should happen, so this simply outlasts the 300 ms
    // in which a box would be answered.
    Spin(400);
    EXPECT_FALSE(answer.Seen());
    EXPECT_TRUE(window_->Tasks().empty());
}

}  // namespace
}  // namespace pointrix::test
