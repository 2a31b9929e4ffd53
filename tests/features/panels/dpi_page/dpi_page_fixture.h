// The main window with the DPI page over a real store in a temp folder, a
// worker that only records its tasks, and helpers that answer the modal
// dialogs the page opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/device_description.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/temp_dir.h"
#include "ui/dui/dui.h"
#include "ui/main_window/device_main_dlg.h"

namespace pointrix::test {

QApplication& DpiTestApp();
void SpinFor(int ms);

class RecordingWindow : public ui::DeviceMainDlg {
  public:
    RecordingWindow(ui::MainWindowSetup setup, ui::FeaturePages pages);
    std::vector<int> Tasks();
    void ClearTasks();

  private:
    std::mutex mutex_;
    std::vector<int> tasks_;
};

// Answers the next message box: 1 its first button, 2 closes it.
class MessageBoxAnswer {
  public:
    explicit MessageBoxAnswer(int answer);
    bool Seen() const { return seen_; }

  private:
    void Poll();
    int answer_;
    bool seen_ = false;
    int polls_ = 0;
};

// Answers the next palette: a preset colour (0-7) confirmed, or closed.
class PaletteAnswer {
  public:
    explicit PaletteAnswer(std::optional<int> preset);
    bool Seen() const { return seen_; }
    DUI::ColorRef OpenedWith() const { return openedWith_; }

  private:
    void Poll();
    std::optional<int> preset_;
    bool seen_ = false;
    DUI::ColorRef openedWith_ = 0;
    int polls_ = 0;
};

class DpiPageTest : public ::testing::Test {
  protected:
    static constexpr int kVireo = 201;
    void SetUp() override;
    void TearDown() override;

    // The window as the worker leaves it after reading a wired mouse with
    // this sensor and rate level; the DPI tab open.
    RecordingWindow& Make(InterfaceFlags flags, int sensorCode = 25, int rateLevel = 7);

    DUI::MControl* C(int id) const { return window_->FindControl(id); }
    template <class T>
    T* Get(int id) const {
        return window_->Get<T>(id);
    }
    int Key(const char* key) const { return db_.GetConfigInt(1, key, -999); }
    std::string Text(const char* key) const {
        std::string v;
        db_.GetConfigValue(1, key, v);
        return v;
    }
    std::vector<int> Tasks() { return window_->Tasks(); }
    void ClearTasks() { window_->ClearTasks(); }

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    std::unique_ptr<RecordingWindow> window_;
};

}  // namespace pointrix::test
