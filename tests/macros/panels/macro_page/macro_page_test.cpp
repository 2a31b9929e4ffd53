// The macro page in the main window: recording typed keys, the event
// editor's key field, binding, the list menu and macro and profile files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/profile_settings.h"
#include "localization/lan_text.h"
#include "macros/macro_library.h"
#include "macros/macro_types.h"
#include "macros/panels/macro_page/macro_editor_page.h"
#include "macros/panels/macro_page/macro_page.h"
#include "macros/panels/macro_page/macro_page_ids.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/timer_poller.h"
#include "ui/dialogs/save_wait_dialog.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "worker/window_messages.h"

namespace pointrix::test {
namespace {

namespace fs = std::filesystem;
using namespace ui::macro_page;

// A clock that moves only when a test adds to it, so recorded pauses have exact lengths instead of
// depending on how fast the test runs.
class StepClock : public macros::MonotonicClock {
  public:
    std::uint64_t NowMs() const override { return now; }
    std::uint64_t now = 5'000'000;
};

using TestWindow = TaskRecordingWindow;

// Visible message boxes right now.
int MessageBoxesShown() {
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The conditional applies to the whole "and" expression, so a box counts as 1 only when it
        // has the right name and is visible.
        shown += w->objectName() == "MessageBox" && w->isVisible() ? 1 : 0;
    }
    return shown;
}

// Builds a main window with only the macro page, over a real store with four profiles. The clock
// and the file chooser are replaced, so tests decide how much time passes and which file is
// picked, while tasks meant for the device are recorded by the window.
class MacroPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config");
        fs::create_directories(dir_ / "data" / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
        for (int n = 1; n <= 4; ++n) {
            store::ProfileInfo p;
            p.name = "Profile " + std::to_string(n);
            ASSERT_EQ(db_.AddProfile(p), n);
        }
        // Bindings made through the page therefore land in profile 1, where the tests look for
        // them.
        ASSERT_TRUE(db_.SetActiveProfile(1));

        ui::MacroPageParts parts;
        // Stands in for the file dialog: it notes each request and returns answer_ as it is at
        // that moment. A test must set answer_ before choosing the menu item; an empty one acts as
        // a cancelled dialog.
        parts.files = std::make_unique<ui::ScriptedFileChooser>(
            [this](const ui::FileRequest& request) -> std::optional<fs::path> {
                requests_.push_back(request);
                return answer_;
            });
        parts.clock = &clock_;
        ui::MacroPageWithFiles made = ui::MakeMacroPage(std::move(parts));
        // Taken before the page moves into the window, which owns it from then on.
        page_ = dynamic_cast<ui::MacroEditorPage*>(made.page.get());
        ui::FeaturePages pages;
        pages.macros = std::move(made.page);
        pages.profileFiles = std::move(made.profileFiles);
        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033};
        window_ = std::make_unique<TestWindow>(std::move(setup), std::move(pages));
        ASSERT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        // Its controls are made when it is first shown.
        ASSERT_TRUE(window_->OpenPage(ui::kIdMacroPage));
        // Opening the page queues tasks of its own. Waiting for them before clearing keeps them
        // from arriving later and spoiling a test's exact task count.
        ASSERT_TRUE(SpinUntil([&] { return window_->Tasks().size() >= 2; }));
        window_->ClearTasks();
    }
    void TearDown() override {
        // SetUp can stop at a failed assertion before the window exists, and TearDown still runs
        // then.
        if (window_ != nullptr) {
            // The window is closed while the store, settings and clock it points to are still
            // alive.
            window_->Teardown();
            window_.reset();
        }
        Spin(20);
    }

    DUI::MControl* C(int id) const { return window_->FindControl(id); }
    DUI::MacroList* List() const { return window_->Get<DUI::MacroList>(kMacroList); }
    // Sends the click event straight to the control, without a real mouse event.
    void Click(int id, std::intptr_t param = 0) { C(id)->Notify(DUI::kEventClick, param); }
    QWidget* Top() const { return DUI::detail::HostWidget(window_.get()); }

    // Reads from the store rather than from the page, so a test sees what was really saved. The
    // list stays empty if the macro has no events.
    std::vector<store::MacroEvent> StoredEvents(int macroId) const {
        std::vector<store::MacroEvent> events;
        db_.LoadMacroEvents(macroId, events);
        return events;
    }
    std::vector<store::Macro> StoredMacros() const {
        std::vector<store::Macro> macros;
        db_.LoadMacros(macros);
        return macros;
    }
    // A menu item as the user picks it: posted to the window, then handled.
    void ChooseFromMenu(int item) {
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_NE(page_->OpenedMenu(), nullptr);
        ASSERT_TRUE(page_->OpenedMenu()->Choose(item));
        Spin(30);
    }
    // Moves the clock 100 ms after the press and again after the release, so a typed key records
    // as down, a pause of 100, up, and a closing pause once something ends or follows it.
    void Type(Qt::Key key, bool release = true) {
        QTest::keyPress(Top(), key);
        clock_.now += 100;
        if (release) {
            QTest::keyRelease(Top(), key);
            clock_.now += 100;
        }
    }

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    StepClock clock_;
    // Empty until a test sets it, which means the file dialog is cancelled.
    std::optional<fs::path> answer_;
    std::vector<ui::FileRequest> requests_;
    // Not owned; it points into window_ and is invalid once that is reset.
    ui::MacroEditorPage* page_ = nullptr;
    std::unique_ptr<TestWindow> window_;
};

// Records three keys and checks the stored rows: the right keys in order, stamps that rise from
// row to row, and pauses taken from the clock.
TEST_F(MacroPageTest, RecordingATypedSequenceStoresItsKeysWithRisingStamps) {
    Click(kNewMacro);
    ASSERT_EQ(List()->GetItemCount(), 1);
    const int id = page_->SelectedMacro();
    ASSERT_GT(id, 0);
    EXPECT_EQ(List()->GetItemText(0), GetLanText(351) + " 1");

    Click(kRecord);
    ASSERT_TRUE(page_->Recording());
    EXPECT_EQ(C(kRecord)->GetTitle(), GetLanText(359));
    EXPECT_FALSE(C(kNewMacro)->IsEnabled()) << "the page is locked while recording";
    EXPECT_FALSE(C(ui::kIdTabBar)->IsEnabled());
    EXPECT_TRUE(C(kRecord)->IsEnabled());
    // Keys the window would act on are recorded instead.
    Type(Qt::Key_A);
    // Tab and Return would normally move the focus or press a button, so they show that recording
    // takes keys before the window does.
    Type(Qt::Key_Tab);
    Type(Qt::Key_Return);
    // The same button stops the recording, which is why it alone had to stay enabled.
    Click(kRecord);
    EXPECT_FALSE(page_->Recording());
    EXPECT_TRUE(C(kNewMacro)->IsEnabled());
    EXPECT_TRUE(C(ui::kIdTabBar)->IsEnabled());

    const std::vector<store::MacroEvent> events = StoredEvents(id);
    std::vector<std::pair<int, int>> keys;  // type, virtual key
    for (const auto& e : events) {
        // Pauses are left out here so the comparison covers only the key order; their length is
        // checked at the end.
        if (e.type != macros::kDelay) {
            keys.push_back({e.type, e.value});
        }
    }
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{macros::kKeyDown, 0x41},
                                                      {macros::kKeyUp, 0x41},
                                                      {macros::kKeyDown, 0x09},
                                                      {macros::kKeyUp, 0x09},
                                                      {macros::kKeyDown, 0x0D},
                                                      {macros::kKeyUp, 0x0D}}));
    // Stops the test before the fixed indexes below could read past the end of a short list.
    ASSERT_GE(events.size(), 6u);
    for (std::size_t i = 1; i < events.size(); ++i) {
        // The rise must be strict and includes the pause rows, so no two recorded rows share a
        // stamp. Inserted pairs differ: their press and release carry the same one.
        EXPECT_GT(events[i].delay_time, events[i - 1].delay_time) << "row " << i;
        EXPECT_EQ(events[i].record_index, static_cast<int>(i));
    }
    EXPECT_EQ(events[0].desc, "↓  A");
    EXPECT_EQ(events[1].type, macros::kDelay) << "the recorded gap";
    // The clock moved by 100 between the press and the release of A.
    EXPECT_EQ(events[1].value, 100);
}

// After a deletion the page must switch both its selection and its event list. If the old events
// stayed loaded, the next edit would save them under the wrong macro.
TEST_F(MacroPageTest, DeletingAMacroShowsTheOneAboveWithItsOwnEvents) {
    Click(kNewMacro);
    Click(kInsertEvent);
    ChooseFromMenu(macros::kInsertPause);
    const int first = page_->SelectedMacro();
    Click(kNewMacro);
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(List()->GetItemText(1), GetLanText(351) + " 2");
    // The second macro is selected at this point, so the one above it takes over the selection.
    Click(kDeleteMacro);
    ASSERT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(page_->SelectedMacro(), first);
    EXPECT_EQ(page_->Events().ItemCount(), 1) << "the pause of the first macro";
    // An edit now keeps the first macro's own rows.
    Click(kInsertEvent);
    ChooseFromMenu(macros::kInsertPause);
    // One pause from before and one added now; any other count would mean rows were lost or came
    // from the deleted macro.
    EXPECT_EQ(StoredEvents(first).size(), 2u);

    Click(kDeleteMacro);
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(List()->GetCurSel(), -1) << "the first row deleted: nothing selected";
    EXPECT_EQ(page_->Events().ItemCount(), 0);
    EXPECT_TRUE(StoredMacros().empty());
}

// Going offline must stop the recording as a second click would, and keep the rows typed so far.
TEST_F(MacroPageTest, RecordingEndsWhenTheDeviceGoesOffline) {
    Click(kNewMacro);
    Click(kRecord);
    Type(Qt::Key_B);
    // This status text is how the window is told that the device has gone.
    window_->SetStateText(50, GetLanText(50));
    EXPECT_FALSE(page_->Recording());
    EXPECT_FALSE(StoredEvents(page_->SelectedMacro()).empty()) << "what was typed is kept";
    // Typed after the recording ended, so it must add nothing: the count below is made up of B's
    // four rows alone.
    Type(Qt::Key_C);
    EXPECT_EQ(StoredEvents(page_->SelectedMacro()).size(), 4u) << "B down, pause, B up, pause";
}

TEST_F(MacroPageTest, RecordingWithoutAMacroIsRefused) {
    // Has to exist before the click, because the refusal comes as a message box that needs an
    // answer.
    MessageBoxAnswer closer(2);
    Click(kRecord);
    EXPECT_TRUE(closer.Seen());
    EXPECT_FALSE(page_->Recording());
}

// Edits one recorded row through the key field: select the row, focus the field, press a key,
// leave the field. The rewrite reaches rows with the same stamp, and a recorded press shares its
// stamp with no other row.
TEST_F(MacroPageTest, TheEventKeyFieldTakesModifierKeysAndRewritesTheRowsOfItsStamp) {
    Click(kNewMacro);
    Click(kRecord);
    Type(Qt::Key_A);
    Click(kRecord);
    const int id = page_->SelectedMacro();
    ASSERT_EQ(StoredEvents(id).size(), 4u) << "A down, pause, A up, the closing pause";

    // Row 0 is the press of A, so the editor must show the key field and hide the button chooser.
    window_->Get<DUI::CRecordList>(kEventList)->UserClick(0, false);
    EXPECT_TRUE(C(kEventValue)->IsVisible());
    EXPECT_FALSE(C(kButtonChooser)->IsVisible());
    EXPECT_EQ(window_->Get<DUI::MComboBox>(kEventKind)->GetCurData(), kKindKey);
    EXPECT_EQ(window_->Get<DUI::MEdit>(kEventValue)->GetEditText(), "A");

    // Gaining focus is what directs key presses into the field; the row is rewritten when the edit
    // ends.
    C(kEventValue)->Notify(DUI::kEventFocusGained, 0);
    QTest::keyPress(Top(), Qt::Key_Shift);
    QTest::keyRelease(Top(), Qt::Key_Shift);
    EXPECT_EQ(window_->Get<DUI::MEdit>(kEventValue)->GetEditText(), "Shift")
        << "target 12 keeps lone modifiers";
    C(kEventValue)->Notify(DUI::kEventEditFinished, 0);

    const std::vector<store::MacroEvent> events = StoredEvents(id);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].desc, "↓  Shift");
    // The stored value is the virtual key code of the left Shift key, while the row's text says
    // only "Shift".
    EXPECT_EQ(events[0].value, 0xA0);
    // Recorded rows each have a stamp of their own: only the clicked one
    // carries it.
    EXPECT_EQ(events[2].desc, "↑  A");
    EXPECT_EQ(events[1].type, macros::kDelay);
    // After the field is left, keys reach the window again.
    QTest::keyPress(Top(), Qt::Key_Control);
    // Control was pressed after the edit ended, so a changed text would mean that the field was
    // still capturing keys.
    EXPECT_EQ(window_->Get<DUI::MEdit>(kEventValue)->GetEditText(), "Shift");
}

// The counterpart for inserted events: press and release share one stamp, so changing either of
// them changes both.
TEST_F(MacroPageTest, TheButtonChooserRewritesAnInsertedClickWithItsPartner) {
    Click(kNewMacro);
    Click(kInsertEvent);
    ChooseFromMenu(macros::kInsertLeftClick);
    const int id = page_->SelectedMacro();
    ASSERT_EQ(StoredEvents(id).size(), 4u) << "down, pause, up, pause";
    // Row 2 is the release. Choosing it instead of the press shows that the rewrite also works
    // backwards to row 0.
    window_->Get<DUI::CRecordList>(kEventList)->UserClick(2, false);
    EXPECT_TRUE(C(kButtonChooser)->IsVisible());
    EXPECT_FALSE(C(kEventValue)->IsVisible());
    auto* chooser = window_->Get<DUI::MComboBox>(kButtonChooser);
    // The chooser's own number for the button is 5, but the rows store 16, so the two numberings
    // must not be mixed up.
    ASSERT_TRUE(chooser->SelectData(5));
    Click(kButtonChooser, chooser->GetCurSel());
    const std::vector<store::MacroEvent> events = StoredEvents(id);
    EXPECT_EQ(events[0].desc, "↓  Forward");
    EXPECT_EQ(events[0].value, 16);
    EXPECT_EQ(events[2].desc, "↑  Forward");
    EXPECT_EQ(events[2].value, 16);
    // The shared stamp has to survive the rewrite, or a later edit would no longer find the
    // partner row.
    EXPECT_EQ(events[0].delay_time, events[2].delay_time);
}

// Esc would normally close a dialog; here it must be captured as the key to insert.
TEST_F(MacroPageTest, TheKeyDialogCapturesEscAndInsertsAKeyPair) {
    Click(kNewMacro);
    Click(kInsertEvent);
    // The dialog runs modally: type Esc into it (captured, so it does not
    // close the dialog), then confirm with the mouse.
    bool seen = false;
    // Choosing the menu item blocks while the dialog is open, so this has to be set up beforehand.
    // It returns false until the dialog is visible and true once its work is done.
    Poller drive([&] {
        QWidget* w = VisibleTopLevel("RecordEditDlg");
        if (w == nullptr) {
            return false;
        }
        seen = true;
        QTest::keyClick(w, Qt::Key_Escape);
        // Finds the confirm button by position, in the middle and 35 pixels above the bottom edge.
        // A change to the dialog's layout would break this lookup.
        QWidget* ok = w->childAt(w->width() / 2, w->height() - 35);
        EXPECT_NE(ok, nullptr);
        if (ok != nullptr) {
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        }
        return true;
    });
    ChooseFromMenu(macros::kInsertKey);
    // Without this check, a dialog that never opened would show up only as a wrong event count.
    ASSERT_TRUE(seen);
    const std::vector<store::MacroEvent> events = StoredEvents(page_->SelectedMacro());
    ASSERT_EQ(events.size(), 4u) << "down, pause, up, pause";
    EXPECT_EQ(events[0].value, 0x1B);
    EXPECT_EQ(events[0].type, macros::kKeyDown);
    EXPECT_EQ(events[2].type, macros::kKeyUp);
    EXPECT_EQ(events[0].delay_time, events[2].delay_time) << "the pair shares its stamp";
}

TEST_F(MacroPageTest, BindingTheSelectedMacroQueuesOneButtonWrite) {
    Click(kNewMacro);
    const int id = page_->SelectedMacro();
    // Creating the macro may have queued tasks, and the comparison below is exact.
    window_->ClearTasks();
    ASSERT_TRUE(page_->BindSelectedMacro(2));
    ASSERT_TRUE(SpinUntil([&] { return !window_->Tasks().empty(); }));
    // The wait above ends at the first task; running a little longer lets a duplicate arrive and
    // fail the test.
    Spin(30);
    EXPECT_EQ(window_->Tasks(), (std::vector<int>{6})) << "task 6 exactly once";
    store::ButtonAssignment row;
    ASSERT_TRUE(db_.GetButtonAssignment(1, 2, row));
    // Type 4 marks the binding as a macro, and the value then holds the macro's id.
    EXPECT_EQ(row.macro_type, 4);
    EXPECT_EQ(row.macro_value, id);

    window_->ClearTasks();
    MessageBoxAnswer closer(2);
    EXPECT_FALSE(page_->BindSelectedMacro(0)) << "button code 0 keeps its function";
    EXPECT_TRUE(closer.Seen());
    Spin(30);
    // The refusal must stop before anything is queued for the device.
    EXPECT_TRUE(window_->Tasks().empty());
}

// A macro grown past what the mouse takes (101 key and button events): the
// editor says so with both numbers, binding it shows that instead of the
// saving notice, and the buttons the write sends leave that button out.
TEST_F(MacroPageTest, AMacroLongerThanTheMouseTakesIsSaidAndLeftOutOfTheWrite) {
    Click(kNewMacro);
    const int id = page_->SelectedMacro();
    std::vector<store::MacroEvent> events;
    for (int i = 0; i < 100; ++i) {
        // Even rows press A and odd rows release it, giving 50 pairs or 100 events, just under the
        // limit of 101. The escaped bytes are the UTF-8 form of the down and up arrows.
        events.push_back({0, id, i % 2 == 0 ? macros::kKeyDown : macros::kKeyUp, i, 0x41, 100,
                          i % 2 == 0 ? "\xE2\x86\x93  A" : "\xE2\x86\x91  A"});
    }
    ASSERT_TRUE(db_.ReplaceMacroEvents(id, events));
    // The rows were written straight to the store, so the page has to load them again before it
    // can edit them.
    page_->Reload(1);
    ASSERT_EQ(page_->SelectedMacro(), id);

    // One more key pair through the editor's key dialog: 102 events.
    MessageBoxAnswer told(2);
    Poller drive([&] {
        QWidget* w = VisibleTopLevel("RecordEditDlg");
        if (w == nullptr) {
            return false;
        }
        QTest::keyClick(w, Qt::Key_B);
        QWidget* ok = w->childAt(w->width() / 2, w->height() - 35);
        if (ok != nullptr) {
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        }
        return true;
    });
    Click(kInsertEvent);
    ChooseFromMenu(macros::kInsertKey);
    ASSERT_TRUE(SpinUntil([&] { return told.Seen(); })) << "the editor says it";
    EXPECT_NE(told.Message().find("macro " + std::to_string(id) +
                                  " is longer than the mouse takes: 102 key and button "
                                  "events, at most 101"),
              std::string::npos)
        << told.Message();
    // The inserted pair brings two pauses as well, but only key and button events count: 100 + 2 =
    // 102.
    EXPECT_EQ(macros::DeviceEntryCount(StoredEvents(id)), 102) << "stored all the same";

    window_->ClearTasks();
    // A second answer object is used, because the first has already seen its message and could not
    // prove that binding shows one too.
    MessageBoxAnswer bound(2);
    ASSERT_TRUE(page_->BindSelectedMacro(2));
    ASSERT_TRUE(SpinUntil([&] { return bound.Seen(); }));
    EXPECT_NE(bound.Message().find("102 key and button events, at most 101"), std::string::npos)
        << bound.Message();
    // The notice may never have been created, so a null pointer passes as well as a hidden window.
    EXPECT_TRUE(window_->SavingNotice() == nullptr || !window_->SavingNotice()->IsWindowVisible())
        << "the message instead of the saving notice";
    ASSERT_TRUE(SpinUntil([&] { return !window_->Tasks().empty(); }));
    EXPECT_EQ(window_->Tasks(), (std::vector<int>{6})) << "the button map is still written";

    // What that write sends: every button but this one, which keeps its function.
    std::vector<device::OversizedMacroButton> leftOut;
    // Reads the rows of profile 1 as the write would, with the buttons left out reported
    // separately. Both lists are checked: button 2 must be in the second and missing from the
    // first.
    const auto rows = device::LoadButtonRows(db_, 1, &leftOut);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut[0].buttonCode, 2);
    EXPECT_EQ(leftOut[0].macroId, id);
    EXPECT_EQ(leftOut[0].entries, 102u);
    for (const auto& row : rows) {
        EXPECT_NE(row.buttonCode, 2) << "left out of the map";
    }
}

TEST_F(MacroPageTest, TheListMenuOffersExportsOnlyWithASelectedMacro) {
    // The parameter is the row under the pointer; -1 means none, so nothing can be exported.
    C(kMacroList)->Notify(DUI::kEventMacroListMenu, -1);
    ASSERT_NE(page_->OpenedMenu(), nullptr);
    EXPECT_EQ(page_->OpenedMenu()->GetItemCount(), 1) << "import one only";
    page_->OpenedMenu()->Close();

    Click(kNewMacro);
    C(kMacroList)->Notify(DUI::kEventMacroListMenu, 0);
    ASSERT_NE(page_->OpenedMenu(), nullptr);
    EXPECT_EQ(page_->OpenedMenu()->GetItemCount(), 4);
    for (int item : {kImportOne, kExportOne, kImportCollection, kExportAll}) {
        // The choices are only posted here; the spin after the loop handles them, so the requests
        // are counted after it.
        EXPECT_TRUE(page_->OpenedMenu()->Choose(item)) << item;
    }
    Spin(30);
    ASSERT_EQ(requests_.size(), 4u) << "each item asks for a file (all cancelled)";
    // Requests arrive in the order chosen: the first is an import, which opens a file, and the
    // second an export, which saves one.
    EXPECT_FALSE(requests_[0].save);
    EXPECT_TRUE(requests_[1].save);
    for (const auto& r : requests_) {
        EXPECT_EQ(r.filterLabel, "Macro (*.xml)");
        EXPECT_EQ(r.pattern, "*.xml");
    }
    // With every dialog cancelled, the imports have added no macro.
    EXPECT_EQ(StoredMacros().size(), 1u);
}

// Each file is broken in its own way: cut off inside a tag, valid XML with the wrong root, zero
// length, and no XML at all. Each goes through both imports, making eight attempts, and a file
// that does not exist follows.
TEST_F(MacroPageTest, BrokenMacroFilesChangeNothingAndShowNothing) {
    Click(kNewMacro);
    const std::vector<store::Macro> before = StoredMacros();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"truncated.xml", "<?xml version=\"1.0\"?>\r\n<macro><macroinfo macro_name=\"x\""},
        {"wrong_root.xml", "<?xml version=\"1.0\"?>\r\n<profile/>"},
        {"empty.xml", ""},
        {"garbage.xml", "\x01\x02 not xml at all"},
    };
    for (const auto& [name, content] : files) {
        ASSERT_TRUE(WriteFile(dir_ / name, content));
        // Set before the menu item is chosen, since the chooser reads it at the time of the
        // request.
        answer_ = dir_ / name;
        for (int item : {kImportOne, kImportCollection}) {
            C(kMacroList)->Notify(DUI::kEventMacroListMenu, 0);
            ChooseFromMenu(item);
            EXPECT_EQ(MessageBoxesShown(), 0) << name;
        }
    }
    answer_ = dir_ / "missing.xml";
    C(kMacroList)->Notify(DUI::kEventMacroListMenu, 0);
    ChooseFromMenu(kImportOne);
    EXPECT_EQ(StoredMacros().size(), before.size());
    EXPECT_EQ(List()->GetItemCount(), 1);
}

// Exports one macro both as a single file and as a collection, imports both, and compares the
// copies with the original field by field.
TEST_F(MacroPageTest, MacroFilesRoundTripThroughThePage) {
    Click(kNewMacro);
    Click(kRecord);
    Type(Qt::Key_Q);
    Click(kRecord);
    window_->Get<DUI::CRadioButton>(kFixedDelayRadio)->Activate();  // delay_type 2, pause 10
    const int id = page_->SelectedMacro();
    // Read after the delay setting is changed, so the comparison uses the rows as they were when
    // exported.
    const std::vector<store::MacroEvent> events = StoredEvents(id);

    answer_ = dir_ / "one.xml";
    C(kMacroList)->Notify(DUI::kEventMacroListMenu, 0);
    ChooseFromMenu(kExportOne);
    ASSERT_TRUE(fs::exists(dir_ / "one.xml"));
    answer_ = dir_ / "all.xml";
    C(kMacroList)->Notify(DUI::kEventMacroListMenu, 0);
    ChooseFromMenu(kExportAll);
    ASSERT_TRUE(fs::exists(dir_ / "all.xml"));

    answer_ = dir_ / "one.xml";
    C(kMacroList)->Notify(DUI::kEventMacroListMenu, 0);
    ChooseFromMenu(kImportOne);
    answer_ = dir_ / "all.xml";
    C(kMacroList)->Notify(DUI::kEventMacroListMenu, 0);
    ChooseFromMenu(kImportCollection);

    const std::vector<store::Macro> macros = StoredMacros();
    // The original, one copy from the single file and one from the collection.
    ASSERT_EQ(macros.size(), 3u);
    ASSERT_EQ(List()->GetItemCount(), 3) << "imports add rows";
    EXPECT_EQ(List()->GetCurSel(), 0) << "an import selects nothing new";
    // Starts at 1 because row 0 is the original.
    for (std::size_t i = 1; i < macros.size(); ++i) {
        EXPECT_EQ(macros[i].delay_type, macros::kFixedDelay);
        EXPECT_EQ(macros[i].delay_time, 10);
        const std::vector<store::MacroEvent> copy = StoredEvents(macros[i].macro_id);
        ASSERT_EQ(copy.size(), events.size());
        for (std::size_t k = 0; k < copy.size(); ++k) {
            EXPECT_EQ(copy[k].desc, events[k].desc);
            EXPECT_EQ(copy[k].type, events[k].type);
            EXPECT_EQ(copy[k].value, events[k].value);
            // Stamps must come back unchanged, since they are what links a press with its release
            // in the editor.
            EXPECT_EQ(copy[k].delay_time, events[k].delay_time);
            EXPECT_EQ(copy[k].record_index, events[k].record_index);
        }
    }
    EXPECT_EQ(macros[1].name, List()->GetItemText(0)) << "a single file carries the shown name";
}

// Drives the profile files by posted messages, as the window receives them: 2 exports the given
// profile, 0 switches to it, and 1 imports into the current one.
TEST_F(MacroPageTest, ProfileFilesRoundTripAndABrokenOneChangesNothing) {
    store::ButtonAssignment row;
    row.profile = 1;
    row.fn_layer = 0;
    row.key_code = 3;
    row.macro_type = 1;
    row.macro_value = 2;
    // These characters have a meaning in XML, so the label survives only if it is escaped on
    // export and restored on import.
    row.macro_desc = "a <b> & \"c\"";
    ASSERT_GT(db_.SaveButtonAssignment(row), 0);
    ASSERT_TRUE(db_.SetConfigValue(1, "dpi_index", "2"));

    answer_ = dir_ / "Travel.xml";
    window_->PostMessage(gui::kWmProfileNotify, 2, 1);
    ASSERT_TRUE(SpinUntil([&] { return fs::exists(dir_ / "Travel.xml"); }));
    EXPECT_EQ(requests_.back().filterLabel, "Profile (*.xml)");
    EXPECT_TRUE(requests_.back().save);

    // Into profile 2, which the window makes current.
    window_->PostMessage(gui::kWmProfileNotify, 0, 2);
    // The switch's own writes first (whole profile, page reload).
    ASSERT_TRUE(SpinUntil([&] { return window_->Tasks().size() >= 2; }));
    // Lets the last writes of the switch arrive before the list is cleared, so they are not taken
    // for the import's.
    Spin(30);
    window_->ClearTasks();
    // The export has already left a request in the list, so the import is recognised by the count
    // growing.
    const std::size_t asked = requests_.size();
    window_->PostMessage(gui::kWmProfileNotify, 1, 0);
    ASSERT_TRUE(SpinUntil([&] { return requests_.size() > asked; }));
    EXPECT_EQ(requests_.back().filterLabel, "MouseKey (*.xml)");
    EXPECT_FALSE(requests_.back().save);
    std::string name;
    ASSERT_TRUE(db_.GetProfileName(2, name));
    // The profile takes the name of the file Travel.xml; the exported profile was called "Profile
    // 1".
    EXPECT_EQ(name, "Travel");
    EXPECT_EQ(C(ui::kIdProfile)->GetTitle(), "Travel");
    store::ButtonAssignment copied;
    ASSERT_TRUE(db_.GetButtonAssignment(2, 3, copied));
    EXPECT_EQ(copied.macro_desc, row.macro_desc);
    std::string dpiIndex;
    db_.GetConfigValue(2, "dpi_index", dpiIndex);
    EXPECT_EQ(dpiIndex, "2");
    ASSERT_TRUE(SpinUntil([&] { return !window_->Tasks().empty(); }));
    // The wait ends at the first task, so the second needs this extra time to arrive.
    Spin(50);
    EXPECT_EQ(window_->Tasks(), (std::vector<int>{5, 4}))
        << "the whole profile is written, then the pages show it";

    window_->ClearTasks();
    ASSERT_TRUE(WriteFile(dir_ / "Broken.xml", "<profile><profileinfo"));
    answer_ = dir_ / "Broken.xml";
    const std::size_t before = requests_.size();
    window_->PostMessage(gui::kWmProfileNotify, 1, 0);
    ASSERT_TRUE(SpinUntil([&] { return requests_.size() > before; }));
    // The request is noted before the file is read. This leaves time for any wrong effect to
    // appear before the checks that expect none.
    Spin(50);
    EXPECT_EQ(MessageBoxesShown(), 0);
    ASSERT_TRUE(db_.GetProfileName(2, name));
    EXPECT_EQ(name, "Travel") << "a broken file renames nothing";
    EXPECT_TRUE(db_.GetButtonAssignment(2, 3, copied));
    // Nothing was imported, so nothing may be sent to the device either.
    EXPECT_TRUE(window_->Tasks().empty());
}

// A profile file whose button plays a macro longer than the mouse takes:
// importing it sends the profile without that button and says so.
TEST_F(MacroPageTest, AnImportedProfileThatLeavesAButtonOutSaysSo) {
    // Created directly in the store, since this test needs only a binding to an overlong macro and
    // not the editor.
    const int id = db_.CreateMacro("Long");
    ASSERT_GT(id, 0);
    std::vector<store::MacroEvent> events;
    // 102 key events are one more than the limit of 101, and they still end with a release.
    for (int i = 0; i < 102; ++i) {
        events.push_back({0, id, i % 2 == 0 ? macros::kKeyDown : macros::kKeyUp, i, 0x41, 10, "A"});
    }
    ASSERT_TRUE(db_.ReplaceMacroEvents(id, events));
    store::ButtonAssignment row;
    row.profile = 1;
    row.key_code = 3;
    row.macro_type = 4;
    row.macro_value = id;
    row.macro_desc = "Long";
    ASSERT_GT(db_.SaveButtonAssignment(row), 0);
    answer_ = dir_ / "Long.xml";
    window_->PostMessage(gui::kWmProfileNotify, 2, 1);
    ASSERT_TRUE(SpinUntil([&] { return fs::exists(dir_ / "Long.xml"); }));
    window_->PostMessage(gui::kWmProfileNotify, 0, 2);
    // The import goes to the current profile, so the switch must be complete before the import is
    // posted.
    ASSERT_TRUE(SpinUntil([&] { return window_->ActiveProfile() == 2; }));
    Spin(50);
    // Shows that no message is open yet, so the one seen later belongs to the import.
    EXPECT_EQ(MessageBoxesShown(), 0) << "profile 2 binds nothing yet";

    window_->ClearTasks();
    MessageBoxAnswer told(1);
    window_->PostMessage(gui::kWmProfileNotify, 1, 0);
    ASSERT_TRUE(SpinUntil([&] { return told.Seen(); }));
    // The expected text is built from the macro's id and its count of 102, so both must appear in
    // the message.
    EXPECT_EQ(told.Message(), macros::TooLongForTheMouseText(id, 102));
    store::ButtonAssignment imported;
    ASSERT_TRUE(db_.GetButtonAssignment(2, 3, imported));
    // The store keeps the binding; the button is left out only of what is sent to the mouse.
    EXPECT_EQ(imported.macro_value, id);
    ASSERT_TRUE(SpinUntil([&] { return window_->Tasks().size() >= 2; }));
    EXPECT_EQ(window_->Tasks(), (std::vector<int>{5, 4})) << "the profile is still sent";
}

}  // namespace
}  // namespace pointrix::test
