/*
 * Drives the button page inside a real main window over a database in a temp folder and checks
 * what each choice leaves behind: the stored row, the text in the button list and the tasks queued
 * for the worker. The fixture tests share one course: pick a button by its code, act on a control,
 * then read the row and the tasks back. Set-up empties the recorded tasks before a test begins, so
 * a test can compare the whole task list. The last test works without the fixture: it puts a
 * simulated mouse behind the window and looks for the button map among the frames the mouse
 * received.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/device_description.h"
#include "device/protocol/frames.h"
#include "device/sim/simulator_backend.h"
#include "features/button_functions.h"
#include "features/panels/button_page/button_panel.h"
#include "features/profile_settings.h"
#include "localization/lan_text.h"
#include "macros/macro_library.h"
#include "macros/macro_types.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/simulated_mouse_window.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/key_capture/key_capture.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/window_device_session.h"

namespace pointrix::test {
namespace {

using ui::ButtonPanel;

// The window's state, its selection and the loaded description must all be given this same model
// code.
constexpr int kVireo = 201;

// The window with a worker that only records its tasks, keeping the
// buttons the page hands to the macro page.
class TestWindow : public TaskRecordingWindow {
  public:
    using TaskRecordingWindow::TaskRecordingWindow;
    // One entry for each call, in call order, so a test can tell a single hand-over from a
    // repeated one.
    std::vector<int> pendingMacroButtons;

  private:
    // Replaces the base handling and does not call it: the code is noted and goes no further.
    void SetPendingMacroButton(int buttonCode) override {
        pendingMacroButtons.push_back(buttonCode);
    }
};

// The window owns the page, and page_ only points into it, so page_ is good until window_ is
// reset. keys_ is declared before window_ because the page is made from it and must be gone before
// the service is destroyed.
class ButtonPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        SetLanguageProductDir(ProductDataDir());
        SetCurrentLanguage(1033);
        DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
        settings_ = SettingsStore(dir_ / "config");
        std::filesystem::create_directories(dir_ / "data" / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
        // The new ids must come out as 1 and 2: Row() reads profile 1 by number, and profile 1 is
        // made the active one below.
        for (int n = 1; n <= 2; ++n) {
            store::ProfileInfo p;
            p.name = "Profile " + std::to_string(n);
            ASSERT_EQ(db_.AddProfile(p), n);
        }
        ASSERT_TRUE(db_.SetActiveProfile(1));
        keys_ = ui::MakeKeyCaptureService();

        ui::MainWindowSetup setup;
        setup.productDir = ProductDataDir();
        setup.settings = &settings_;
        setup.database = &db_;
        setup.languages = {1033, 2052};
        ui::FeaturePages pages;
        auto page = ui::MakeButtonPage(*keys_);
        // The raw pointer is taken before the page is moved. Moving a unique_ptr leaves the object
        // where it is, so page_ still points at the page once the window has it.
        page_ = page.get();
        pages.buttons = std::move(page);
        window_ = std::make_unique<TestWindow>(std::move(setup), std::move(pages));
        ASSERT_TRUE(window_->CreateMain());
        window_->Realize();
        window_->ShowWindow(true);
        ASSERT_TRUE(SpinUntil([&] { return window_->Started(); }));

        // What the worker shows for a wired Vireo: the model, then its page.
        CurrentDevice device;
        ASSERT_TRUE(LoadCurrentDevice(window_->Catalog(), kVireo, ProductDataDir(), device));
        // The general reset comes before the state of the one mouse, so that the mouse ends up as
        // the only one marked connected.
        window_->SetAllDeviceState(0);
        window_->SetDeviceState(kVireo, ConnectionMode::kCable, 1);
        window_->SetSelectDevice(kVireo);
        window_->ShowDeviceView();
        window_->SetStateText(51, GetLanText(51));
        window_->ShowDeviceList(true);
        window_->ShowCurrentDevice(kVireo, device);
        window_->ShowPage(ui::DeviceMainDlg::PageKind::kButtons, 1);
        window_->Get<DUI::CDeviceList>(ui::kIdDeviceList)->UserClick(0);
        // The calls above may queue tasks of their own. They get time to arrive and are then
        // dropped, otherwise a test expecting exactly one task would count them too.
        Spin(30);
        window_->ClearTasks();
    }
    void TearDown() override {
        // The window is shut down while the store and the capture service still exist. The spin
        // afterwards runs events still waiting in the queue before those members are destroyed.
        window_->Teardown();
        window_.reset();
        Spin(20);
    }

    DUI::MControl* C(int id) const { return window_->FindControl(id); }
    DUI::MouseKeyCtrl* List() const {
        return window_->Get<DUI::MouseKeyCtrl>(ButtonPanel::kIdList);
    }
    // Sends the click event to the control directly, without a mouse event, so keyboard focus
    // stays where it is. Toggle() is the one to use where the focus has to move.
    void Click(int id) { C(id)->Notify(DUI::kEventClick, 0); }
    // List rows and button codes are different numbers, so the row is looked up first; a negative
    // row means the code is not in the list. A failed ASSERT here leaves only this helper, and the
    // calling test runs on.
    void SelectButton(int code) {
        const int row = List()->FindItem(code);
        ASSERT_GE(row, 0);
        List()->UserClick(row);
        ASSERT_EQ(page_->SelectedButton(), code);
    }
    // Tasks the worker received once the queue settled.
    std::vector<int> Tasks() {
        Spin(30);
        // Reading does not empty the record. A test that checks several steps calls ClearTasks()
        // between them.
        return window_->Tasks();
    }
    // An empty result means profile 1 has no row for the button, which is the state of a button
    // that still has its default function.
    std::optional<store::ButtonAssignment> Row(int code) {
        store::ButtonAssignment row;
        if (!db_.GetButtonAssignment(1, code, row)) {
            return std::nullopt;
        }
        return row;
    }
    // The user opens a drop-down and clicks one of its items.
    void ChooseItem(int type, int index) {
        auto* combo = dynamic_cast<QComboBox*>(DUI::detail::WidgetOf(page_->GroupCombo(type)));
        ASSERT_NE(combo, nullptr);
        // The popup must be open before an item can be clicked. Going through the view makes the
        // choice arrive as a user's choice would, not as an index set by code.
        combo->showPopup();
        Spin(20);
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(view->isVisible());
        // The rectangle is in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the view.
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        Spin(20);
    }
    QWidget* KeyField() const { return DUI::detail::WidgetOf(C(ButtonPanel::kIdKeyEdit)); }
    void FocusKeyField() {
        QWidget* field = KeyField();
        // A widget has focus only in the active window, so activation comes first. The check on
        // the capture target then proves that the page reacted to the focus, not just that Qt
        // moved it.
        field->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        Spin(10);
        ASSERT_TRUE(field->hasFocus());
        ASSERT_EQ(keys_->Target(), macros::kCaptureButtonKey);
    }
    void Toggle(int id) {
        QWidget* w = DUI::detail::WidgetOf(C(id));
        // A real mouse click, which can take the focus away from the key field; the capture test
        // depends on that.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    bool SavingNoticeShown() const {
        // The notice is a top-level window of its own, so it is found by object name. Hidden
        // windows stay in Qt's list, hence the visibility test as well.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "SaveWaitDlg" && w->isVisible()) {
                return true;
            }
        }
        return false;
    }

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    std::unique_ptr<ui::KeyCaptureService> keys_;
    ButtonPanel* page_ = nullptr;
    std::unique_ptr<TestWindow> window_;
};

TEST_F(ButtonPageTest, ShowsTheModelsButtonsWithTheirDefaults) {
    ASSERT_EQ(List()->GetItemCount(), 9);
    EXPECT_EQ(List()->GetItemKeyName(0), "Left button");
    EXPECT_EQ(List()->GetItemKeyDesc(0), "Left Click");
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(6)), "Sniper Mode");
    auto* picture = window_->Get<DUI::MouseCtrl>(ButtonPanel::kIdPicture);
    ASSERT_EQ(picture->GetItemCount(), 9);
    EXPECT_EQ(picture->GetSelectItem(), 0);
    EXPECT_EQ(page_->SelectedButton(), 0);
    EXPECT_EQ(C(ButtonPanel::kIdButtonName)->GetTitle(), "Left button");
    EXPECT_TRUE(page_->GroupCombo(features::kMouseAction)->GetCheck());
    // A group that is not in force still has an item selected, here 3 and 2. Its check mark, not
    // its selection, tells whether the button uses it.
    EXPECT_EQ(page_->GroupCombo(features::kMediaKey)->GetCurSel(), 3);
    EXPECT_EQ(page_->GroupCombo(features::kSystemShortcut)->GetCurSel(), 2);
    EXPECT_EQ(page_->GroupCombo(features::kDpiAction)->GetItemText(1), "DPI +");

    // A click on the picture selects the same button in the list.
    picture->UserClick(picture->GetItemCount() - 1);
    // The ninth and last item of the picture is button code 6, so its position says nothing about
    // the code; the list row is looked up by code too.
    EXPECT_EQ(page_->SelectedButton(), 6);
    EXPECT_EQ(List()->GetSelectItem(), List()->FindItem(6));
    EXPECT_EQ(C(ButtonPanel::kIdButtonName)->GetTitle(), "Sniper button");
}

TEST_F(ButtonPageTest, ADropDownItemStoresTheRowAndQueuesOneWrite) {
    SelectButton(1);
    ChooseItem(features::kMediaKey, 0);
    const auto row = Row(1);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->macro_type, features::kMediaKey);
    // The row holds the item's data, not its position: item 0 of the media group carries the value
    // 6.
    EXPECT_EQ(row->macro_value, 6);
    EXPECT_EQ(row->macro_value2, 0);
    EXPECT_EQ(row->macro_desc, "Volume Up");
    // This 6 is a task number and has nothing to do with the value 6 above; the same task follows
    // other stored values in the tests below. Comparing the whole vector also fails on a second
    // write.
    EXPECT_EQ(Tasks(), (std::vector<int>{6}));
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(1)), "Volume Up");
    EXPECT_TRUE(page_->GroupCombo(features::kMediaKey)->GetCheck());
    EXPECT_FALSE(page_->GroupCombo(features::kMouseAction)->GetCheck());
    EXPECT_TRUE(SavingNoticeShown()) << "the Vireo asks for the saving notice";

    // Coming back to the button shows its function again.
    SelectButton(2);
    EXPECT_TRUE(page_->GroupCombo(features::kMouseAction)->GetCheck());
    SelectButton(1);
    EXPECT_EQ(page_->GroupCombo(features::kMediaKey)->GetCurData(), 6);
}

TEST_F(ButtonPageTest, MacroBindingsShowTheirLocalisedNameAndHandTheMacroOver) {
    const int plain = db_.CreateMacro("Sprint");
    const int copied = db_.CreateMacro("自定义3复制");
    ASSERT_GT(plain, 0);
    ASSERT_GT(copied, 0);
    // The macros were created after the page was built, so the drop-down has to be filled again
    // before they can be chosen.
    page_->FillMacroChoices();
    DUI::MComboBox2* macros = page_->GroupCombo(features::kMacroBinding);
    ASSERT_EQ(macros->GetItemCount(), 2);
    // The stored Chinese name is shown in the current language: the leading word becomes text 351,
    // the number 3 stays, and the ending becomes "Copy".
    const std::string shown = GetLanText(351) + "3 Copy";
    EXPECT_EQ(macros->GetItemText(1), shown);

    SelectButton(4);
    ChooseItem(features::kMacroBinding, 1);
    const auto row = Row(4);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->macro_type, features::kMacroBinding);
    // The row refers to the macro by its database id, not by its position 1 in the drop-down.
    EXPECT_EQ(row->macro_value, copied);
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(4)), shown);
    EXPECT_EQ(window_->pendingMacroButtons, (std::vector<int>{4}));
    EXPECT_EQ(Tasks(), (std::vector<int>{6}));

    page_->RefreshKeyPanel();
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(4)), shown) << "after a reload as well";
}

// The mouse takes 101 key and button events of a macro: binding a longer
// one says so instead of showing the saving notice; the binding is stored
// and the button map still written (without that button).
TEST_F(ButtonPageTest, BindingAMacroLongerThanTheMouseTakesSaysSo) {
    // The two cases sit on both sides of the limit: 101 events still fit, and 102 is the first
    // count that does not.
    const struct {
        const char* name;
        int events;
        bool told;
    } cases[] = {{"Long", 102, true}, {"Fits", 101, false}};
    std::vector<int> ids;
    for (const auto& c : cases) {
        const int id = db_.CreateMacro(c.name);
        ASSERT_GT(id, 0);
        std::vector<store::MacroEvent> events;
        for (int i = 0; i < c.events; ++i) {
            // Even positions press and odd ones release. 102 events make 51 full pairs, while 101
            // events end with a press at position 100 that has no release.
            events.push_back(
                {0, id, i % 2 == 0 ? macros::kKeyDown : macros::kKeyUp, i, 0x41, 10, "A"});
        }
        ASSERT_TRUE(db_.ReplaceMacroEvents(id, events));
        ids.push_back(id);
    }
    page_->FillMacroChoices();
    SelectButton(4);
    // Index i stands for the case, its id and its drop-down item alike, so the macros must be
    // listed in the order they were created. The long macro goes first because a saving notice
    // left over from the fitting one could still be visible when its absence is checked.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        window_->ClearTasks();
        // Set up before the choice, so that it is already watching when the box opens.
        MessageBoxAnswer answer(1, 3000);
        ChooseItem(features::kMacroBinding, static_cast<int>(i));
        const auto row = Row(4);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->macro_value, ids[i]);
        EXPECT_EQ(Tasks(), (std::vector<int>{6}));
        if (cases[i].told) {
            ASSERT_TRUE(SpinUntil([&] { return answer.Seen(); }));
            EXPECT_EQ(answer.Message(), macros::TooLongForTheMouseText(ids[i], cases[i].events));
            EXPECT_FALSE(SavingNoticeShown());
        } else {
            // There is no event to wait for when a box must not appear, so it gets 100 ms to turn
            // up before its absence counts.
            Spin(100);
            EXPECT_FALSE(answer.Seen()) << answer.Message();
            EXPECT_TRUE(SavingNoticeShown());
        }
    }
}

TEST_F(ButtonPageTest, ACapturedCombinationIsStoredWithTheToggledModifiers) {
    SelectButton(2);
    Click(ButtonPanel::kIdKeyEntryOpen);
    ASSERT_TRUE(page_->KeyEntryShown());
    EXPECT_FALSE(page_->NumericEntryShown());
    FocusKeyField();
    // Ctrl+Shift+F5 as a keyboard sends it: the field keeps the key.
    QTest::keyPress(KeyField(), Qt::Key_Control);
    QTest::keyPress(KeyField(), Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyPress(KeyField(), Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(KeyField(), Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(KeyField(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(KeyField(), Qt::Key_Control, Qt::ControlModifier);
    // The capture holds the Windows virtual-key code, 0x74 for F5. Only Apply turns it into the
    // keyboard usage 0x3E that is stored. The modifiers held during the key press do not show in
    // the field.
    EXPECT_EQ(page_->CapturedKey(), 0x74);
    EXPECT_EQ(C(ButtonPanel::kIdKeyEdit)->GetTitle(), "F5");

    // The toggles start off although Ctrl and Shift were pressed with the key: one click on each
    // turns both on, as the stored 0x03 shows.
    Toggle(ButtonPanel::kIdCtrl);
    Toggle(ButtonPanel::kIdShift);
    EXPECT_FALSE(keys_->Active()) << "leaving the field ends the capture";
    Click(ButtonPanel::kIdKeyApply);
    const auto row = Row(2);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->macro_type, features::kKeyCombination);
    EXPECT_EQ(row->macro_value, 0x3E) << "the keyboard usage of F5";
    // Modifier bits as in a USB keyboard report: Ctrl 0x01 and Shift 0x02 together give 0x03.
    EXPECT_EQ(row->macro_value2, 0x03);
    EXPECT_EQ(row->macro_desc, "Shift+ Ctrl + F5");
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(2)), "Shift+ Ctrl + F5");
    EXPECT_EQ(Tasks(), (std::vector<int>{6}));
    EXPECT_TRUE(page_->KeyEntryShown()) << "the panel stays open";

    // Neither key nor modifier: nothing stored, nothing queued.
    window_->ClearTasks();
    // Opening the panel again forgets the last key and the toggles. If F5 were still held, this
    // Apply would store the combination again and queue a task.
    Click(ButtonPanel::kIdKeyEntryOpen);
    Click(ButtonPanel::kIdKeyApply);
    EXPECT_EQ(Row(2)->macro_value, 0x3E);
    EXPECT_TRUE(Tasks().empty());
}

TEST_F(ButtonPageTest, TabEnterAndEscAreCapturedNotActedOn) {
    SelectButton(3);
    Click(ButtonPanel::kIdKeyEntryOpen);
    FocusKeyField();
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_Tab, "Tab"}, {Qt::Key_Return, "Enter"}, {Qt::Key_Escape, "Esc"}};
    // In an ordinary dialog these keys would move the focus, press a default button or close the
    // window. Each pass therefore checks the focus, the captured name, the panel and the window
    // itself.
    for (const auto& [key, name] : keys) {
        QTest::keyClick(KeyField(), key);
        EXPECT_TRUE(KeyField()->hasFocus()) << name;
        EXPECT_EQ(C(ButtonPanel::kIdKeyEdit)->GetTitle(), name);
        EXPECT_TRUE(page_->KeyEntryShown()) << name;
        EXPECT_TRUE(window_->IsWindowVisible()) << name;
    }
    // A lone modifier is left to the toggles.
    QTest::keyClick(KeyField(), Qt::Key_Shift);
    // The Shift press leaves the earlier capture in place, so the field still holds Esc with its
    // virtual-key code 0x1B.
    EXPECT_EQ(C(ButtonPanel::kIdKeyEdit)->GetTitle(), "Esc");
    EXPECT_EQ(page_->CapturedKey(), 0x1B);
    // Closing the panel ends the capture.
    Click(ButtonPanel::kIdKeyClose);
    EXPECT_FALSE(page_->KeyEntryShown());
    EXPECT_FALSE(keys_->Active());
    // Capturing alone stores nothing; four keys were pressed, but Apply was never clicked.
    EXPECT_TRUE(Tasks().empty());
}

TEST_F(ButtonPageTest, TheProtectedButtonIsRefusedWithItsMessage) {
    ASSERT_EQ(page_->SelectedButton(), 0);
    // The media and shortcut picks differ from the items those groups show, 1 against 3 and 0
    // against 2, so the checks below can tell that the display was set back.
    for (const auto& [type, index] :
         {std::pair{features::kMediaKey, 1}, std::pair{features::kMouseAction, 2},
          std::pair{features::kSystemShortcut, 0}}) {
        {
            // The inner block ends this answerer before the next round creates its own.
            MessageBoxAnswer answer(1);
            ChooseItem(type, index);
            EXPECT_TRUE(answer.Seen()) << type;
        }
        // The drop-downs show the button's real function again, not the refused choice.
        EXPECT_TRUE(page_->GroupCombo(features::kMouseAction)->GetCheck()) << type;
        EXPECT_EQ(page_->GroupCombo(features::kMouseAction)->GetCurText(), "Left Click") << type;
        EXPECT_FALSE(page_->GroupCombo(features::kMediaKey)->GetCheck()) << type;
        EXPECT_EQ(page_->GroupCombo(features::kMediaKey)->GetCurSel(), 3) << type;
        EXPECT_EQ(page_->GroupCombo(features::kSystemShortcut)->GetCurSel(), 2) << type;
    }
    // Opening either entry panel is refused too, so the refusal comes before anything can be
    // typed, not first at Apply.
    for (int id :
         {ButtonPanel::kIdKeyEntryOpen, ButtonPanel::kIdNumericOpen, ButtonPanel::kIdDisable}) {
        MessageBoxAnswer answer(1);
        Click(id);
        EXPECT_TRUE(answer.Seen()) << id;
    }
    EXPECT_FALSE(page_->KeyEntryShown());
    EXPECT_FALSE(page_->NumericEntryShown());
    // A refusal writes no row at all, not even one that repeats the default.
    EXPECT_FALSE(Row(0).has_value());
    EXPECT_TRUE(Tasks().empty());
    EXPECT_EQ(List()->GetItemKeyDesc(0), "Left Click");
}

TEST_F(ButtonPageTest, ResetAsksFirstAndADeclineChangesNothing) {
    // Two buttons get a stored row so that resetting one can be told from resetting all. Button 2
    // stays selected and is the one the single reset applies to.
    SelectButton(1);
    ChooseItem(features::kMouseAction, 2);
    SelectButton(2);
    ChooseItem(features::kMouseAction, 1);
    ASSERT_TRUE(Row(1).has_value());
    ASSERT_TRUE(Row(2).has_value());
    window_->ClearTasks();

    for (int id : {ButtonPanel::kIdResetButton, ButtonPanel::kIdResetAll}) {
        // Answer 2 declines the question; the blocks below confirm it with 1.
        MessageBoxAnswer answer(2);
        Click(id);
        EXPECT_TRUE(answer.Seen()) << id;
    }
    EXPECT_TRUE(Row(1).has_value());
    EXPECT_TRUE(Row(2).has_value());
    EXPECT_TRUE(Tasks().empty()) << "declined: nothing queued";

    {
        MessageBoxAnswer answer(1);
        Click(ButtonPanel::kIdResetButton);
        EXPECT_TRUE(answer.Seen());
    }
    // A reset deletes the row and does not store the default. The list then takes its text from
    // the model's default again.
    EXPECT_FALSE(Row(2).has_value());
    EXPECT_TRUE(Row(1).has_value());
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(2)), "Middle Click");
    EXPECT_EQ(Tasks(), (std::vector<int>{6}));

    window_->ClearTasks();
    {
        MessageBoxAnswer answer(1);
        Click(ButtonPanel::kIdResetAll);
        EXPECT_TRUE(answer.Seen());
    }
    EXPECT_FALSE(Row(1).has_value());
    // The full reset also moves the selection, from button 2 back to the first button.
    EXPECT_EQ(page_->SelectedButton(), 0);
    EXPECT_EQ(List()->GetSelectItem(), 0);
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(1)), "Right Click");
    EXPECT_EQ(Tasks(), (std::vector<int>{6}));
}

TEST_F(ButtonPageTest, RapidFireValuesAreLimitedAndStored) {
    SelectButton(7);
    Click(ButtonPanel::kIdNumericOpen);
    ASSERT_TRUE(page_->NumericEntryShown());
    auto* upper = window_->Get<DUI::MEdit>(ButtonPanel::kIdUpperEdit);
    auto* lower = window_->Get<DUI::MEdit>(ButtonPanel::kIdLowerEdit);
    EXPECT_EQ(upper->GetEditText(), "1");
    EXPECT_EQ(lower->GetEditText(), "5");
    const struct {
        DUI::MEdit* edit;
        const char* typed;
        const char* shown;
    } cases[] = {{lower, "300", "255"}, {lower, "2", "5"}, {upper, "-4", "0"}, {upper, "12", "12"}};
    for (const auto& c : cases) {
        c.edit->SetEditText(c.typed);
        // Setting the text does not end the edit; this event is what makes the page apply the
        // limits.
        c.edit->Notify(DUI::kEventEditFinished, 0);
        EXPECT_EQ(c.edit->GetEditText(), c.shown) << c.typed;
    }
    lower->SetEditText("900");  // Apply before leaving the field
    Click(ButtonPanel::kIdNumericApply);
    const auto row = Row(7);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->macro_type, features::kNumericFunction);
    // The lower field goes into the first value and the upper field into the second. The typed 900
    // never had an edit-finished event, so Apply itself must have cut it to 255.
    EXPECT_EQ(row->macro_value, 255);
    EXPECT_EQ(row->macro_value2, 12);
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(7)), "Rapid Fire");
    EXPECT_EQ(Tasks(), (std::vector<int>{6}));
}

TEST_F(ButtonPageTest, NoButtonChosenNarrowsThePageAndHidesTheFunctions) {
    const DUI::Rect wide = C(ButtonPanel::kIdBackdrop)->GetRect();
    // Row -1 is a click that hits no button. It is sent to the page directly, since the list
    // helper only clicks rows that exist.
    page_->OnControl(ButtonPanel::kIdList, DUI::kEventClick, -1);
    EXPECT_FALSE(C(ButtonPanel::kIdButtonName)->IsVisible());
    EXPECT_FALSE(page_->GroupCombo(features::kMouseAction)->IsVisible());
    EXPECT_LT(C(ButtonPanel::kIdBackdrop)->GetRect().Width(), wide.Width());
    SelectButton(5);
    EXPECT_TRUE(page_->GroupCombo(features::kMouseAction)->IsVisible());
    EXPECT_EQ(C(ButtonPanel::kIdBackdrop)->GetRect(), wide);
}

TEST_F(ButtonPageTest, AnotherLanguageRenamesButtonsChoicesAndFunctions) {
    SelectButton(1);
    ChooseItem(features::kMediaKey, 0);
    // 2052 is the Windows language id of Simplified Chinese and 1033 that of US English.
    window_->SetLanguage(2052);
    EXPECT_EQ(List()->GetItemKeyName(0), "左键");
    EXPECT_EQ(List()->GetItemKeyDesc(0), "左键单击");
    // The row was stored with an English description, so the list must build this text from the
    // stored type and value.
    EXPECT_EQ(List()->GetItemKeyDesc(List()->FindItem(1)), "音量加") << "the stored row, described";
    EXPECT_EQ(page_->GroupCombo(features::kMediaKey)->GetItemText(0), "音量加");
    EXPECT_EQ(page_->SelectedButton(), 0) << "a language change starts from the first button";
    window_->SetLanguage(1033);
}

// The whole way: the page, the store, the worker and a simulated mouse.
TEST(ButtonPageWithAMouse, AChoiceReachesTheSimulatedMouse) {
    // Declared first so that it outlives the window that owns the page using it.
    auto keys = ui::MakeKeyCaptureService();
    ui::FeaturePages pages;
    auto page = ui::MakeButtonPage(*keys);
    ButtonPanel* panel = page.get();
    pages.buttons = std::move(page);
    SimulatedMouseWindow rig(std::move(pages), {.languages = {1033}});
    DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
    std::string error;
    ASSERT_TRUE(rig.Start(&error)) << error;
    ui::DeviceMainDlg& window = rig.window();
    store::SettingsDatabase& db = rig.db();
    SpinUntil([&] { return window.SelectedOnline() && db.IsOpen(); }, 5000);
    // The page is built when first shown, with what the worker told it before.
    window.SelectPageTab(1);
    auto* list = window.Get<DUI::MouseKeyCtrl>(ButtonPanel::kIdList);
    ASSERT_NE(list, nullptr);
    SpinUntil([&] { return list->GetItemCount() == 9; }, 5000);
    ASSERT_EQ(list->GetItemCount(), 9) << "the worker loaded the Vireo";
    ASSERT_TRUE(window.SelectedOnline());
    auto mouse = rig.mouse();
    Spin(100);
    // Start-up sends frames of its own, possibly with a button map. They are dropped after a short
    // wait so that only frames following the choice can match.
    mouse->ClearReceivedFrames();

    list->UserClick(list->FindItem(1));
    auto* combo =
        dynamic_cast<QComboBox*>(DUI::detail::WidgetOf(panel->GroupCombo(features::kMediaKey)));
    combo->showPopup();
    Spin(20);
    const QRect item = combo->view()->visualRect(combo->view()->model()->index(0, 0));
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, item.center());

    // Built from the store after the click, so it contains whatever row the click left there.
    const device::Frame expected =
        device::BuildButtonMapFrame(device::LoadButtonRows(db, window.ActiveProfile()));
    auto sent = [&] {
        for (const auto& frame : mouse->ReceivedFrames()) {
            // A received frame may be longer than the expected one, so only its first
            // expected.length bytes are compared.
            if (frame.size() >= expected.length &&
                std::equal(expected.View().begin(), expected.View().end(), frame.begin())) {
                return true;
            }
        }
        return false;
    };
    SpinUntil(sent, 5000);
    EXPECT_TRUE(sent()) << "the button map with the new row";
    const auto view = expected.View();
    // The match above would also succeed if the choice had never been stored and the old map were
    // sent. Finding these bytes rules that out; the usage 0x00E9 stands low byte first.
    const std::uint8_t volumeUp[] = {0x80, 0xE9, 0x00};
    EXPECT_NE(std::search(view.begin(), view.end(), std::begin(volumeUp), std::end(volumeUp)),
              view.end())
        << "button code 1 sends the consumer usage of Volume Up";
    window.Teardown();
}

}  // namespace
}  // namespace pointrix::test
