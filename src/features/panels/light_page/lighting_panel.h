// The lighting page: the mode list and, by what the chosen mode uses, its
// brightness, speed, single colour and row of seven colour slots.
#pragma once

#include <cstdint>

#include "features/feature_change.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

class LightingPanel final : public LightPage {
  public:
    void Create(DUI::MTabLayout& page, MainWindowServices& window) override;
    void Layout(const DUI::Rect& page, double scale) override;
    int OnControl(int id, int event, std::intptr_t param) override;
    void RefreshTexts() override;
    void Reload(int profile) override;
    void DeviceChanged(const CurrentDevice& device) override;

    // The mode shown (-1: none) and what it uses.
    int CurrentMode() const { return mode_; }
    int CurrentConfig() const { return configFunc_; }

  private:
    enum class Group { kBrightness, kSpeed, kSlots, kColour };

    void RefreshLightPanel();
    // Shows the drop-down's mode and makes it the active one; what that stored.
    features::FeatureChange ShowLightMode();
    void SelectLightMode();
    void SetBrightness(int event);
    void SetSpeed(int event);
    void PickSwatchColour(int id);
    void PaletteChanged(int event);
    void RgbEdited(int id, int event);
    void ApplyLightColour(int colour);
    void ResetLighting();

    void ShowGroup(Group group, bool shown);
    void ShowNoMode();
    void ShowColourFields(int colour);
    void ShowBrightnessValue(int level);
    void ShowSpeedValue(int level, bool dragging);
    void PlaceBackdrop();
    // Queues the change's task and asks for the saving notice; a store
    // failure is shown.
    void Queue(const features::FeatureChange& change);
    int Profile() const;
    DUI::MControl* C(int id) const;

    DUI::MTabLayout* page_ = nullptr;
    MainWindowServices* window_ = nullptr;
    int profile_ = 0;
    int mode_ = 3;
    int configFunc_ = 0;
    int backdropHeight_ = 658;  // design pixels: by the groups the mode uses
    DUI::Rect pageRect_{};
    double scale_ = 1.0;
};

}  // namespace pointrix::ui
