#include "dpi_page_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "features/dpi_stages.h"
#include "features/panels/dpi_page/dpi_page.h"
#include "localization/lan_text.h"
#include "support/loop_worker.h"
#include "support/test_paths.h"
#include "ui/dui/qt/native.h"
#include "ui/shell/background_worker.h"

namespace pointrix::test {

QApplication& DpiTestApp() {
    static int argc = 1;
    static char name[] = "pointrix_dpi_page_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void SpinFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

RecordingWindow::RecordingWindow(ui::MainWindowSetup setup, ui::FeaturePages pages)
    : DeviceMainDlg(std::move(setup), std::move(pages)) {
    SetWorker(std::make_unique<gui::LoopWorker>([this](std::optional<int> task) {
        if (task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(*task);
        }
        return false;
    }));
}

std::vector<int> RecordingWindow::Tasks() {
    // The worker takes them on its own thread.
    SpinFor(30);
    std::lock_guard lock(mutex_);
    return tasks_;
}

void RecordingWindow::ClearTasks() {
    SpinFor(30);
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

namespace {

QWidget* VisibleTopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// The widget layer's window behind a top-level widget.
DUI::MWindow* WindowOf(QWidget* top) {
    for (QWidget* child : top->findChildren<QWidget*>()) {
        if (auto* skin = dynamic_cast<DUI::detail::SkinWidget*>(child)) {
            return skin->control()->GetWindow();
        }
    }
    return nullptr;
}

}  // namespace

MessageBoxAnswer::MessageBoxAnswer(int answer) : answer_(answer) {
    QTimer::singleShot(20, [this] { Poll(); });
}

void MessageBoxAnswer::Poll() {
    if (QWidget* w = VisibleTopLevel("MessageBox")) {
        seen_ = true;
        DUI::MWindow* box = WindowOf(w);
        if (answer_ == 1 && box != nullptr && box->FindControl(33) != nullptr) {
            box->FindControl(33)->Notify(DUI::kEventClick, 0);
        } else {
            w->close();
        }
        return;
    }
    if (++polls_ < 150) {
        QTimer::singleShot(20, [this] { Poll(); });
    }
}

PaletteAnswer::PaletteAnswer(std::optional<int> preset) : preset_(preset) {
    QTimer::singleShot(20, [this] { Poll(); });
}

void PaletteAnswer::Poll() {
    if (QWidget* w = VisibleTopLevel("PaletteDlg")) {
        DUI::MWindow* palette = WindowOf(w);
        if (palette != nullptr) {
            seen_ = true;
            if (auto* p = palette->Get<DUI::MPalette>(32)) {
                openedWith_ = p->GetSelectColor();
            }
            if (preset_) {
                palette->FindControl(40 + *preset_)->Notify(DUI::kEventClick, 0);
                palette->FindControl(48)->Notify(DUI::kEventClick, 0);
            } else {
                palette->FindControl(31)->Notify(DUI::kEventClick, 0);
            }
            return;
        }
    }
    if (++polls_ < 150) {
        QTimer::singleShot(20, [this] { Poll(); });
    }
}

void DpiPageTest::SetUp() {
    DpiTestApp();
    SetLanguageProductDir(ProductDataDir());
    SetCurrentLanguage(1033);
    DUI::Manager::SetTheme((ProductDataDir() / "skin").string());
    settings_ = SettingsStore(dir_ / "config");
    std::filesystem::create_directories(dir_ / "data" / "db");
    ASSERT_TRUE(db_.OpenForDevice(dir_ / "data", "vireo"));
    store::ProfileInfo p;
    p.name = "Profile 1";
    ASSERT_EQ(db_.AddProfile(p), 1);
    ASSERT_TRUE(db_.SetActiveProfile(1));
}

void DpiPageTest::TearDown() {
    if (window_ != nullptr) {
        window_->Teardown();
        window_.reset();
    }
    SpinFor(20);
}

RecordingWindow& DpiPageTest::Make(InterfaceFlags flags, int sensorCode, int rateLevel) {
    ui::MainWindowSetup setup;
    setup.productDir = ProductDataDir();
    setup.settings = &settings_;
    setup.database = &db_;
    setup.languages = {1033, 2052};
    ui::FeaturePages pages;
    pages.dpi = ui::MakeDpiPage();
    window_ = std::make_unique<RecordingWindow>(std::move(setup), std::move(pages));
    EXPECT_TRUE(window_->CreateMain());
    window_->Realize();
    window_->ShowWindow(true);
    SpinFor(50);
    window_->ClearTasks();

    // What the worker shows after its first read of the mouse: the model,
    // the store holding the mouse's stages, the sensor and rates.
    CurrentDevice device;
    const auto description =
        LoadCurrentDevice(window_->Catalog(), kVireo, ProductDataDir(), device);
    EXPECT_TRUE(description.has_value());
    if (description) {
        EXPECT_TRUE(features::ReloadDpiDefaults(db_, 1, *description));
    }
    device.flags = flags;
    window_->SetAllDeviceState(0);
    window_->SetDeviceState(kVireo, 0, 1);
    window_->SetSelectDevice(kVireo);
    window_->ShowDeviceView();
    window_->SetStateText(51, GetLanText(51));
    window_->ShowCurrentDevice(kVireo, device);
    window_->ShowSensor(
        sensorCode, device::LookupSensorLimits(sensorCode, device::SensorTableVariant::kRefresh));
    window_->ShowReportRateLevel(rateLevel);
    window_->ShowPage(ui::DeviceMainDlg::PageKind::kReportRate, 1);
    window_->SelectPageTab(2);
    SpinFor(30);
    window_->ClearTasks();
    return *window_;
}

}  // namespace pointrix::test
