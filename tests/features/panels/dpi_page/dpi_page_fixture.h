// The main window with the DPI page over a real store in a temp folder, a
// worker that only records its tasks, and the palette's answerer.
#pragma once

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

#include "app/device_description.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"
#include "support/gui_test_app.h"
#include "support/message_box_answer.h"
#include "support/task_recording_window.h"
#include "support/temp_dir.h"
#include "ui/dui/dui.h"
#include "ui/main_window/device_main_dlg.h"

namespace pointrix::test {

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
    QObject context_;  // its timers end with it
};

class DpiPageTest : public ::testing::Test {
  protected:
    static constexpr int kVireo = 201;
    void SetUp() override;
    void TearDown() override;

    // The window as the worker leaves it after reading a wired mouse with
    // this sensor and rate level; the DPI tab open.
    TaskRecordingWindow& Make(InterfaceFlags flags, int sensorCode = 25, int rateLevel = 7);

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
    // The worker takes tasks on its own thread: it gets a moment first.
    std::vector<int> Tasks();
    void ClearTasks();

    TempDir dir_;
    SettingsStore settings_;
    store::SettingsDatabase db_;
    std::unique_ptr<TaskRecordingWindow> window_;
};

}  // namespace pointrix::test
