#include "app/gui/layout_preview.h"

#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "localization/lan_text.h"
#include "ui/dui/layout_check.h"
#include "ui/dui/qt/native.h"
#include "ui/dui/tab_controls.h"
#include "ui/main_window/device_main_dlg.h"
#include "ui/main_window/main_window_ids.h"

namespace pointrix::gui {

namespace {

namespace fs = std::filesystem;

// Time for the worker's answers to a page's first showing to fill it in.
constexpr int kSettleMs = 300;

struct Run {
    ui::DeviceMainDlg* window = nullptr;
    fs::path dir;
    std::vector<std::string> pages;  // tab indices as text, then "settings"
    std::size_t next = 0;
    int problems = 0;
    bool saveFailed = false;
    std::function<void(int)> done;
};

void Open(const Run& run, const std::string& page) {
    if (page == "settings") {
        run.window->OpenPage(ui::kIdSettingsPage);
    } else {
        run.window->SelectPageTab(std::stoi(page));
    }
}

void CheckShown(Run& run, const std::string& page) {
    const fs::path png = run.dir / ("page-" + page + ".png");
    QWidget* top = DUI::detail::HostWidget(run.window);
    if (top == nullptr || !top->grab().save(QString::fromStdString(png.string()), "PNG")) {
        std::fprintf(stderr, "pointrix: cannot save %s\n", png.c_str());
        run.saveFailed = true;
    }
    for (const DUI::LayoutProblem& p : DUI::CheckLayout(*run.window)) {
        ++run.problems;
        std::printf("language %d page %s: %s\n", CurrentLanguage(), page.c_str(),
                    DUI::DescribeProblem(p).c_str());
    }
    std::fflush(stdout);
}

void Step(const std::shared_ptr<Run>& run) {
    if (run->next >= run->pages.size() || run->window->TornDown()) {
        run->done(run->saveFailed ? -1 : run->problems);
        return;
    }
    const std::string page = run->pages[run->next++];
    Open(*run, page);
    QTimer::singleShot(kSettleMs, [run, page] {
        if (!run->window->TornDown()) {
            CheckShown(*run, page);
        }
        Step(run);
    });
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
            if (tabs->IsItemVisible(i)) {
                run->pages.push_back(std::to_string(i));
            }
        }
    }
    run->pages.emplace_back("settings");
    Step(run);
}

}  // namespace pointrix::gui
