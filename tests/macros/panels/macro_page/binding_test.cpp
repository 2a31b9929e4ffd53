// The macro page beside the real button page: the macro chooser the macro
// page keeps filled binds a new macro, and a rename reaches the button list.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <memory>
#include <vector>

#include "features/button_functions.h"
#include "features/panels/button_page/button_panel.h"
#include "localization/lan_text.h"
#include "macros/panels/macro_page/macro_editor_page.h"
#include "macros/panels/macro_page/macro_page.h"
#include "macros/panels/macro_page/macro_page_ids.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"
#include "ui/key_capture/key_capture.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

namespace pointrix::test {
namespace {

using namespace ui::macro_page;

// Adds a record of the macro codes handed to the pending-macro hook to the task list the base
// window keeps. The hook holds a pointer to this object, so the window must stay at one address;
// the test keeps it in a unique_ptr.
class BindingWindow : public TaskRecordingWindow {
  public:
    BindingWindow(ui::MainWindowSetup setup, ui::FeaturePages pages)
        : TaskRecordingWindow(std::move(setup), std::move(pages)) {
        SetPendingMacroHook([this](int code) { pending.push_back(code); });
    }
    std::vector<int> pending;
};

// Runs one macro through both pages: created on the macro page, bound through the button page's
// chooser, then renamed. Each stage is checked in the controls, in the store, or in both.
TEST(MacroPageWithButtonPage, ANewMacroIsBoundThroughTheButtonPanelOnce) {
    App();
    SetLanguageProductDir(ProductDataDir());
    SetCurrentLanguage(1033);
    TempDir dir;
    SettingsStore settings(dir / "config");
    std::filesystem::create_directories(dir / "data" / "db");
    store::SettingsDatabase db;
    ASSERT_TRUE(db.OpenForDevice(dir / "data", "vireo"));
    for (int n = 1; n <= 4; ++n) {
        store::ProfileInfo p;
        p.name = "Profile " + std::to_string(n);
        // The returned ids must be 1 to 4, because later calls name profile 1 directly.
        ASSERT_EQ(db.AddProfile(p), n);
    }
    ASSERT_TRUE(db.SetActiveProfile(1));

    const std::unique_ptr<ui::KeyCaptureService> keys = ui::MakeKeyCaptureService();
    ui::FeaturePages pages;
    auto buttons = ui::MakeButtonPage(*keys);
    // Taken before ownership moves into pages; the plain pointer is valid only while the window
    // keeps the page alive.
    ui::ButtonPanel* buttonPage = buttons.get();
    pages.buttons = std::move(buttons);
    ui::MacroPageParts parts;
    // Both pages use the same key capture service. It is declared before the window and so
    // outlives it.
    parts.keyCapture = keys.get();
    ui::MacroPageWithFiles made = ui::MakeMacroPage(std::move(parts));
    auto* macroPage = dynamic_cast<ui::MacroEditorPage*>(made.page.get());
    pages.macros = std::move(made.page);
    ui::MainWindowSetup setup;
    setup.productDir = ProductDataDir();
    setup.settings = &settings;
    setup.database = &db;
    setup.languages = {1033};
    auto window = std::make_unique<BindingWindow>(std::move(setup), std::move(pages));
    ASSERT_TRUE(window->CreateMain());
    window->Realize();
    window->ShowWindow(true);
    // The device state below is set only after the window reports that it has started.
    ASSERT_TRUE(SpinUntil([&] { return window->Started(); }));
    CurrentDevice device;
    ASSERT_TRUE(LoadCurrentDevice(window->Catalog(), 201, ProductDataDir(), device));
    window->SetAllDeviceState(0);
    window->SetDeviceState(201, ConnectionMode::kCable, 1);
    window->SetSelectDevice(201);
    window->ShowDeviceView();
    window->SetStateText(51, GetLanText(51));
    window->ShowDeviceList(true);
    window->ShowCurrentDevice(201, device);
    window->ShowPage(ui::DeviceMainDlg::PageKind::kButtons, 1);
    window->ShowPage(ui::DeviceMainDlg::PageKind::kMacros, 1);
    window->Get<DUI::CDeviceList>(ui::kIdDeviceList)->UserClick(0);
    Spin(50);
    ASSERT_TRUE(window->OpenPage(ui::kIdMacroPage));

    window->FindControl(kNewMacro)->Notify(DUI::kEventClick, 0);
    // Creating a macro also selects it, so the page's selection gives the new id.
    const int id = macroPage->SelectedMacro();
    ASSERT_GT(id, 0);
    DUI::MComboBox2* chooser = buttonPage->GroupCombo(features::kMacroBinding);
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->GetItemCount(), 1) << "the macro page filled the button panel's chooser";
    EXPECT_EQ(chooser->GetItemData(0), id);

    auto* list = window->Get<DUI::MouseKeyCtrl>(ui::ButtonPanel::kIdList);
    ASSERT_NE(list, nullptr);
    // The item is looked up by button code 4, the same code that the pending list and the stored
    // row are checked for.
    list->UserClick(list->FindItem(4));
    Spin(50);
    // Drops the tasks queued during setup, so the exact comparison below sees only what the
    // binding causes.
    window->ClearTasks();
    auto* combo = dynamic_cast<QComboBox*>(DUI::detail::WidgetOf(chooser));
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    Spin(20);
    QAbstractItemView* view = combo->view();
    // Clicks the first popup row with a real mouse event, so the choice travels through the combo
    // box's own signals instead of a direct call to the panel.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    // Leaves time for a second, unwanted write to turn up before the list is compared.
    Spin(80);
    EXPECT_EQ(window->Tasks(), (std::vector<int>{6})) << "one button-map write";
    EXPECT_EQ(window->pending, (std::vector<int>{4})) << "the macro goes with it";
    store::ButtonAssignment row;
    ASSERT_TRUE(db.GetButtonAssignment(1, 4, row));
    EXPECT_EQ(row.macro_type, features::kMacroBinding);
    EXPECT_EQ(row.macro_value, id);

    // Renamed in place on the macro page: the bound button follows.
    auto* macros = window->Get<DUI::MacroList>(kMacroList);
    // Changes the row's text, then sends the event that ends an in-place edit. The button list,
    // the chooser and the stored label must all follow from that one event.
    macros->ModifyItemString(0, "Sprint");
    macros->Notify(DUI::kEventEditFinished, 0);
    EXPECT_EQ(list->GetItemKeyDesc(list->FindItem(4)), "Sprint");
    EXPECT_EQ(chooser->GetItemText(0), "Sprint");
    ASSERT_TRUE(db.GetButtonAssignment(1, 4, row));
    EXPECT_EQ(row.macro_desc, "Sprint");

    // The window goes first, while the database, settings and key service it was given still
    // exist.
    window->Teardown();
    window.reset();
    Spin(20);
}

}  // namespace
}  // namespace pointrix::test
