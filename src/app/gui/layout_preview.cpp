#include "app/gui/layout_preview.h"

#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "features/panels/button_page/button_panel.h"
#include "features/panels/dpi_page/dpi_page_ids.h"
#include "features/panels/settings_page/app_profiles_dlg.h"
#include "features/panels/settings_page/settings_page_ids.h"
#include "localization/lan_text.h"
#include "ui/dialogs/dpi_msg_dialog.h"
#include "ui/dui/layout_check.h"
#include "ui/dui/list_controls.h"
#include "ui/dui/qt/native.h"
#include "ui/dui/tab_controls.h"
#include "ui/dui/types.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/profile_dlg.h"

namespace pointrix::gui {

namespace {

namespace fs = std::filesystem;

// Time for the worker's answers to a page's first showing to fill it in.
constexpr int kSettleMs = 300;
// How often a view that is not there yet is looked for again (about 15 s in all).
constexpr int kShowTries = 50;
// The tab of the button functions (--page 1) and of the DPI stages.
constexpr int kButtonsTab = 1;
constexpr int kDpiTab = 2;
// The DPI pop-up with the widest value it shows.
constexpr int kWidestDpi = 16000;

// A page, or a panel of one, and how to bring it up.
struct View {
    std::string name;
    std::function<void(ui::DeviceMainDlg&)> open;
    // What is looked at once it settled: the main window unless a pop-up.
    std::function<DUI::MWindow*(ui::DeviceMainDlg&)> shown;
    // Closes a pop-up once looked at.
    std::function<void(ui::DeviceMainDlg&)> close;
};

struct Run {
    ui::DeviceMainDlg* window = nullptr;
    fs::path dir;
    std::vector<View> pages;
    std::size_t next = 0;
    int problems = 0;
    bool saveFailed = false;
    std::function<void(int)> done;
};

// The buttons tab's entry panels, opened for its second button (the first
// one's function is protected), as its buttons would.
void OpenButtonPanel(ui::DeviceMainDlg& window, int opener) {
    window.SelectPageTab(kButtonsTab);
    if (auto* buttons = window.Get<DUI::MouseKeyCtrl>(ui::ButtonPanel::kIdList)) {
        buttons->UserClick(1);
    }
    window.DispatchControlEvent(opener, DUI::kEventClick, 0);
}

// A modal window the main window opened, by its class name; nullptr while none is open.
DUI::MWindow* OpenOwned(const ui::DeviceMainDlg& window, const std::string& className) {
    for (DUI::MWindow* owned : window.OwnedWindows()) {
        if (owned->GetWindowClassName() == className && owned->IsInModalLoop()) {
            return owned;
        }
    }
    return nullptr;
}

// A pop-up with its own loop opens from the event loop, as a click's would.
View ModalView(std::string name, std::function<void(ui::DeviceMainDlg&)> before,
               std::function<void(ui::DeviceMainDlg&)> click, std::string className) {
    View view;
    view.name = std::move(name);
    view.open = [before = std::move(before), click = std::move(click)](ui::DeviceMainDlg& w) {
        before(w);
        QTimer::singleShot(0, [&w, click] { click(w); });
    };
    view.shown = [className](ui::DeviceMainDlg& w) { return OpenOwned(w, className); };
    // As the desktop's close would: nothing chosen, nothing changed.
    view.close = [className = std::move(className)](ui::DeviceMainDlg& w) {
        if (DUI::MWindow* dlg = OpenOwned(w, className)) {
            dlg->DispatchCloseRequest();
        }
    };
    return view;
}

void Report(Run& run, const std::string& page, const DUI::LayoutProblem& p) {
    ++run.problems;
    std::printf("language %d page %s: %s\n", CurrentLanguage(), page.c_str(),
                DUI::DescribeProblem(p).c_str());
}

std::string PictureName(const std::string& page) {
    return "page-" + page + ".png";
}

void CheckShown(Run& run, const std::string& page, DUI::MWindow& shown) {
    const fs::path png = run.dir / PictureName(page);
    QWidget* top = DUI::detail::HostWidget(&shown);
    if (top == nullptr || !top->grab().save(QString::fromStdString(png.string()), "PNG")) {
        std::fprintf(stderr, "pointrix: cannot save %s\n", png.c_str());
        run.saveFailed = true;
    }
    for (const DUI::LayoutProblem& p : DUI::CheckLayout(shown)) {
        Report(run, page, p);
    }
    // Each drop-down's list, opened, as its own picture.
    auto listName = [&page](int id) { return page + "-list-" + std::to_string(id); };
    const auto lists = DUI::CheckOpenLists(
        shown, [&](int id) { return (run.dir / PictureName(listName(id))).string(); });
    for (const DUI::OpenListCheck& list : lists) {
        if (!list.opened) {
            ++run.problems;
            std::printf("language %d page %s: %s did not open\n", CurrentLanguage(),
                        listName(list.controlId).c_str(), list.control.c_str());
            continue;
        }
        if (!list.saved) {
            std::fprintf(stderr, "pointrix: cannot save %s\n",
                         PictureName(listName(list.controlId)).c_str());
            run.saveFailed = true;
        }
        for (const DUI::LayoutProblem& p : list.problems) {
            Report(run, listName(list.controlId), p);
        }
    }
    std::fflush(stdout);
}

void Step(const std::shared_ptr<Run>& run);

// Checks the view once it is there. A window that opens from the event loop may take longer
// on a busy machine: it is looked for again, so it is never left open behind the walk.
void CheckWhenShown(const std::shared_ptr<Run>& run, const View& view, int triesLeft) {
    QTimer::singleShot(kSettleMs, [run, view, triesLeft] {
        if (!run->window->TornDown()) {
            DUI::MWindow* shown = view.shown ? view.shown(*run->window) : run->window;
            if (shown == nullptr && triesLeft > 0) {
                CheckWhenShown(run, view, triesLeft - 1);
                return;
            }
            if (shown != nullptr) {
                CheckShown(*run, view.name, *shown);
            } else {
                std::printf("language %d page %s: did not open\n", CurrentLanguage(),
                            view.name.c_str());
                ++run->problems;
            }
            if (view.close) {
                view.close(*run->window);
            }
        }
        Step(run);
    });
}

void Step(const std::shared_ptr<Run>& run) {
    if (run->next >= run->pages.size() || run->window->TornDown()) {
        run->done(run->saveFailed ? -1 : run->problems);
        return;
    }
    const View view = run->pages[run->next++];
    view.open(*run->window);
    CheckWhenShown(run, view, kShowTries);
}

}  // namespace

void CheckEveryPage(ui::DeviceMainDlg& window, const fs::path& dir,
                    std::function<void(int problems)> done) {
    auto run = std::make_shared<Run>();
    run->window = &window;
    run->dir = dir;
    run->done = std::move(done);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (const auto* tabs = window.Get<DUI::MTabCtrl>(ui::kIdTabBar)) {
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            if (!tabs->IsItemVisible(i)) {
                continue;
            }
            run->pages.push_back(
                {std::to_string(i), [i](ui::DeviceMainDlg& w) { w.SelectPageTab(i); }, {}, {}});
            if (i == kDpiTab && window.SelectedOnline()) {
                // The first stage's colour, as a right click on it would.
                run->pages.push_back(ModalView(
                    std::to_string(i) + "-colour",
                    [i](ui::DeviceMainDlg& w) { w.SelectPageTab(i); },
                    [](ui::DeviceMainDlg& w) {
                        w.DispatchControlEvent(ui::dpi_page::kStages, DUI::kEventRecordListMenu, 0);
                    },
                    "PaletteDlg"));
            }
            if (i == kButtonsTab && window.SelectedOnline()) {
                run->pages.push_back({std::to_string(i) + "-key-entry",
                                      [](ui::DeviceMainDlg& w) {
                                          OpenButtonPanel(w, ui::ButtonPanel::kIdKeyEntryOpen);
                                      },
                                      {},
                                      {}});
                run->pages.push_back({std::to_string(i) + "-rapid-fire",
                                      [](ui::DeviceMainDlg& w) {
                                          OpenButtonPanel(w, ui::ButtonPanel::kIdNumericOpen);
                                      },
                                      {},
                                      {}});
            }
        }
    }
    if (window.SelectedOnline()) {
        // The profile chooser runs its own loop: it opens from the event loop.
        View chooser;
        chooser.name = "profiles";
        chooser.open = [](ui::DeviceMainDlg& w) {
            QTimer::singleShot(
                0, [&w] { w.DispatchControlEvent(ui::kIdProfile, DUI::kEventClick, 0); });
        };
        chooser.shown = [](ui::DeviceMainDlg& w) -> DUI::MWindow* {
            return w.OpenProfileChooser();
        };
        chooser.close = [](ui::DeviceMainDlg& w) {
            if (ui::ProfileDlg* dlg = w.OpenProfileChooser()) {
                dlg->DoCancel();
            }
        };
        run->pages.push_back(std::move(chooser));
    }
    if (window.SelectedOnline()) {
        View tip;
        tip.name = "dpi-popup";
        tip.open = [](ui::DeviceMainDlg& w) {
            if (auto* popup = dynamic_cast<ui::DPIMsgDlg*>(w.DpiPopup())) {
                popup->ShowTip(kWidestDpi);
            }
        };
        tip.shown = [](ui::DeviceMainDlg& w) -> DUI::MWindow* {
            DUI::MWindow* popup = w.DpiPopup();
            return popup != nullptr && popup->IsWindowVisible() ? popup : nullptr;
        };
        tip.close = [](ui::DeviceMainDlg& w) { w.HideDpiPopup(); };
        run->pages.push_back(std::move(tip));
    }
    auto openSettings = [](ui::DeviceMainDlg& w) { w.OpenPage(ui::kIdSettingsPage); };
    run->pages.push_back({"settings", openSettings, {}, {}});
    auto openRules = [](ui::DeviceMainDlg& w) {
        w.DispatchControlEvent(ui::kIdAppProfilesOpen, DUI::kEventClick, 0);
    };
    run->pages.push_back(ModalView("settings-rules", openSettings, openRules, "AppProfilesDlg"));
    // Its status line while it counts down to taking the program in front;
    // closed before the count ends, so nothing is added.
    run->pages.push_back(ModalView(
        "settings-rules-countdown", openSettings,
        [openRules](ui::DeviceMainDlg& w) {
            QTimer::singleShot(0, [&w] {
                if (DUI::MWindow* dlg = OpenOwned(w, "AppProfilesDlg")) {
                    dlg->DispatchControlEvent(ui::AppProfilesDlg::kAddFront, DUI::kEventClick, 0);
                }
            });
            openRules(w);
        },
        "AppProfilesDlg"));
    Step(run);
}

}  // namespace pointrix::gui
