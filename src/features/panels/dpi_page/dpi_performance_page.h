// The page's state and operations; the DPI half and the options half are
// kept in their own source files.
#pragma once

#include <array>
#include <string>

#include "features/feature_change.h"
#include "ui/dui/dui.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

class DpiPerformancePage final : public DpiPage {
  public:
    void Create(DUI::MTabLayout& page, MainWindowServices& window) override;
    void Layout(const DUI::Rect& page, double scale) override;
    int OnControl(int id, int event, std::intptr_t param) override;
    void RefreshTexts() override;
    void Reload(int profile) override;
    void DeviceChanged(const CurrentDevice& device) override;

    void ShowSensor(int sensorCode, const SensorLimits& limits) override;
    void ShowReportRateLevel(int level) override;
    void ShowDpiCount(int count) override;
    void ShowDpiStage(int index) override;
    void ShowReportRate(int profile) override;

  private:
    // --- DPI stages
    void CreateDpiControls(DUI::MTabLayout& page);
    void LayoutDpi(int left, int top, int width, double s);
    void RefreshDpiPanel(int profile);
    void RebuildDpiStages(int profile);
    void SelectStage(int index);
    void EditStageValue(int index);
    void PickStageColour(int stage);
    void SliderMoved(int event);
    void SetStageCount();
    void ResetDpiStages();
    void MoveSliderTo(int dpi);
    void MoveSliderToStage(int index);

    // --- Sensor and performance options
    void CreateOptionControls(DUI::MTabLayout& page);
    void LayoutOptions(int left, int top, int width, double s);
    void RefreshPerformancePanel(int profile);
    void FillReportRates();
    void FillSleepItems();
    void SelectReportRate();
    void ResetReportRate();
    void SetLiftOffHeight();
    void SetSensorOptions();
    void EditResponseTime();
    void SetSleepTime();
    void SetWakeOnMove();
    void SetLightOffOnMove();
    void ShowGroups();

    // Queues what a change asks for and shows the saving notice; false
    // when the change was not taken.
    bool Apply(const features::FeatureChange& change);
    int Profile() const;
    DUI::MControl* C(int id) const;
    template <class T>
    T* Get(int id) const {
        return dynamic_cast<T*>(C(id));
    }

    MainWindowServices* window_ = nullptr;
    DUI::MTabLayout* page_ = nullptr;
    DUI::Rect pageRect_{};
    double scale_ = 1.0;
    CurrentDevice device_;

    // What the device information said.
    int sensorCode_ = 0;
    int sliderMin_ = 0;
    int rateLevel_ = 4;
    // The stage count and current stage as last shown.
    int currentCount_ = 6;
    int currentIndex_ = 0;
    std::array<DUI::CCheckButton*, 3> sensorSwitches_{};
};

}  // namespace pointrix::ui
