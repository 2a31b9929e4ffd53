// An edit in the rules window reaches whoever watches the bus: the window's
// own service, in this process, on a private bus, with a simulated mouse.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "features/panels/settings_page/app_profiles_dlg.h"
#include "features/panels/settings_page/app_profiles_section.h"
#include "features/panels/settings_page/settings_page_ids.h"
#include "support/gui_test_app.h"
#include "support/simulated_mouse_window.h"
#include "support/temp_dir.h"
#include "support/test_bus.h"
#include "ui/bus/pointrix_bus_service.h"
#include "ui/dui/dui.h"

namespace pointrix::test {
namespace {

constexpr const char* kVireo = "/io/pointrix/Pointrix1/device/vireo";
constexpr const char* kAppProfiles = "io.pointrix.Pointrix1.AppProfiles";

// The last Rules value the client was told, or nothing.
std::optional<std::string> LastRules(const BusClient& client) {
    // Goes through the whole history and lets later changes overwrite earlier ones. The result
    // stays empty until a first Rules value is announced, which is different from an announced
    // empty list.
    std::optional<std::string> last;
    for (const PropertyChange& change : client.Changes()) {
        for (const auto& [name, value] : change.values) {
            if (change.path == kVireo && name == "Rules") {
                last = value;
            }
        }
    }
    return last;
}

TEST(RulesWindowOnTheBus, EachEditInTheRulesWindowIsAnnouncedAsAChangeOfRules) {
    TempDir dir;
    PrivateBus bus(dir / "bus");
    ASSERT_TRUE(bus.Ok());
    App();
    QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "rules-window");
    {
        ui::FeaturePages pages;
        auto section =
            std::make_unique<ui::AppProfilesSection>(ui::AppProfilesSectionSetup{nullptr, 0});
        // The section is moved into the group, then the pages, then the window. This plain pointer
        // remains for setting the dialog hook and is usable only while its owner lives.
        ui::AppProfilesSection* rulesSection = section.get();
        auto group = std::make_unique<ui::SettingsPageGroup>();
        group->Add(std::move(section));
        pages.settings = std::move(group);
        SimulatedMouseWindow window(std::move(pages));

        bus::BusServiceSetup setup;
        setup.window = &window.window();
        std::string why;
        std::unique_ptr<bus::PointrixBusService> service =
            bus::PointrixBusService::Start(setup, connection, &why);
        ASSERT_NE(service, nullptr) << why;
        // The client watches before the window starts, so no early announcement is missed.
        BusClient client(bus.Address());
        ASSERT_TRUE(client.Ok());
        ASSERT_TRUE(client.Watch("/io/pointrix/Pointrix1", kAppProfiles));
        ASSERT_TRUE(window.Start(&why, service->Feed())) << why;
        // Client and service live in this one process, so the client's pending messages are
        // handled before the condition is tested each time.
        auto pump = [&](const std::function<bool()>& done) {
            return SpinUntil(
                [&] {
                    client.Process(0);
                    return done();
                },
                10000);
        };
        // The mouse is shown: its store is the one the rules live in.
        ASSERT_TRUE(pump([&] {
            return window.window().SelectedOnline() &&
                   window.window().Services().Device().deviceAttr == "vireo";
        }));
        Spin(300);

        auto edit = [&](const std::function<void(ui::AppProfilesDlg&)>& steps) {
            // The steps are queued rather than run in the hook, so they run from the event loop
            // once the hook has returned. They and the dialog are held by reference, so the click
            // below must not return before the dialog has closed; DoOK after the steps closes it.
            rulesSection->SetDialogHook([&](ui::AppProfilesDlg& dlg) {
                QTimer::singleShot(0, [&] {
                    steps(dlg);
                    dlg.DoOK();
                });
            });
            window.window().FindControl(ui::kIdAppProfilesOpen)->Notify(DUI::kEventClick, 0);
        };
        edit([](ui::AppProfilesDlg& dlg) { EXPECT_TRUE(dlg.AddByName("nebula-racer")); });
        // The fields are rule id, program, window class, profile and whether the rule is on. No
        // class was given, so the third field is empty.
        EXPECT_TRUE(pump([&] { return LastRules(client) == "(1|nebula-racer||2|true)"; }))
            << LastRules(client).value_or("(none)");

        // Another profile, then off: each one told.
        edit([](ui::AppProfilesDlg& dlg) {
            dlg.Get<DUI::MacroList>(ui::AppProfilesDlg::kList)->SetCurSel(0);
            // Setting the selection is followed by a click notice, as a user's click would give,
            // before the profile box below is used for that row.
            dlg.FindControl(ui::AppProfilesDlg::kList)->Notify(DUI::kEventClick, 0);
            // Chosen by its data value, not its position: 4 is the profile that appears in the
            // fourth field of the announced rule.
            ASSERT_TRUE(dlg.Get<DUI::MComboBox>(ui::AppProfilesDlg::kProfile)->SelectData(4));
            dlg.FindControl(ui::AppProfilesDlg::kProfile)->Notify(DUI::kEventClick, 0);
        });
        EXPECT_TRUE(pump([&] { return LastRules(client) == "(1|nebula-racer||4|true)"; }))
            << LastRules(client).value_or("(none)");
        edit([](ui::AppProfilesDlg& dlg) {
            dlg.Get<DUI::MacroList>(ui::AppProfilesDlg::kList)->SetCurSel(0);
            dlg.FindControl(ui::AppProfilesDlg::kList)->Notify(DUI::kEventClick, 0);
            dlg.Get<DUI::CCheckButton>(ui::AppProfilesDlg::kEnabled)->Activate();
        });
        EXPECT_TRUE(pump([&] { return LastRules(client) == "(1|nebula-racer||4|false)"; }))
            << LastRules(client).value_or("(none)");
        edit([](ui::AppProfilesDlg& dlg) {
            dlg.Get<DUI::MacroList>(ui::AppProfilesDlg::kList)->SetCurSel(0);
            dlg.FindControl(ui::AppProfilesDlg::kList)->Notify(DUI::kEventClick, 0);
            dlg.FindControl(ui::AppProfilesDlg::kDelete)->Notify(DUI::kEventClick, 0);
        });
        // An announced empty list is expected here. Had nothing been announced, the optional would
        // hold no value and would not equal "".
        EXPECT_TRUE(pump([&] { return LastRules(client) == ""; }))
            << LastRules(client).value_or("(none)");
        // The service was given a pointer to the window, so it ends while the window still exists.
        service.reset();
    }
    // Closed by the name it was opened under, after the block has destroyed the objects that used
    // the connection.
    QDBusConnection::disconnectFromBus("rules-window");
}

}  // namespace
}  // namespace pointrix::test
