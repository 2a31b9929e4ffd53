// The DPI half of the page: stage row, slider, count, palette, reset.
#include <algorithm>
#include <array>
#include <string>

#include "features/dpi_stages.h"
#include "features/panels/dpi_page/dpi_page_ids.h"
#include "features/panels/dpi_page/dpi_performance_page.h"
#include "localization/lan_text.h"
#include "store/settings_database.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/palette_dialog.h"

namespace pointrix::ui {

using namespace dpi_page;

namespace {

struct Stage {
    int dpi;
    DUI::ColorRef colour;
};
// What the row holds until a mouse has been read.
constexpr std::array<Stage, 6> kInitialStages = {{
    {800, 0x0009F1},
    {1600, 0xEF6B00},
    {2400, 0x4CF500},
    {3200, 0x20A3FF},
    {6400, 0xFFFF00},
    {26000, 0xC9018F},
}};

int Scaled(double s, int v) {
    return static_cast<int>(v * s);
}

}  // namespace

void DpiPerformancePage::CreateDpiControls(DUI::MTabLayout& page) {
    if (auto* c = page.CreateControl("MText", kStagesLabel, {})) {
        c->SetFontWidth(16);
    }
    if (auto* c = page.CreateControl("CHelpButton", kStagesHelp, {})) {
        c->SetImage("img_help.png", 4);
    }
    if (auto* c = page.CreateControl("CImageButton", kDpiReset, {})) {
        c->SetImage("btn_reset.png", 4);
    }
    if (auto* stages = page.Create<DUI::DPIControl>("DPIControl", kStages, {})) {
        for (const Stage& st : kInitialStages) {
            stages->AddItem(st.dpi, st.colour);
        }
        stages->SetSelectItem(currentIndex_);
    }
    if (auto* c = page.CreateControl("MPicture", kSliderArea, {})) {
        c->SetImage("img_area2.png");
    }
    if (auto* slider = page.Create<DUI::DPISlider>("DPISlider", kSlider, {})) {
        slider->SetBarImage("img_dpi_bar.png");
        const features::SensorDpiRange range =
            features::SensorDpi(sensorCode_, device::SensorTableVariant::kRefresh);
        slider->SetRange(range.limits.sliderPositions - sliderMin_);
        slider->SetDPIDesc(range.highText, range.lowText);
    }
    if (auto* c = page.CreateControl("MButton", kApply, {})) {
        c->SetImage("img_button.png", 4);
        c->SetFontWidth(14);
    }
    if (auto* c = page.CreateControl("MText", kCountLabel, {})) {
        c->SetAlignment(2);
        c->SetFontWidth(14);
    }
    if (auto* count = page.Create<DUI::MComboBox>("MComboBox", kCount, {})) {
        for (int n = features::kMinDpiStages; n <= features::kMaxDpiStages; ++n) {
            count->AddItem(std::to_string(n), n);
        }
        count->SelectData(currentCount_);
    }
    MoveSliderToStage(currentIndex_);
}

void DpiPerformancePage::LayoutDpi(int left, int top, int width, double s) {
    auto place = [this](int id, const DUI::Rect& r) {
        if (auto* c = C(id)) {
            c->SetRect(r);
        }
    };
    const int right = left + width;
    const int x0 = left + Scaled(s, 30);
    const int x1 = right - Scaled(s, 30);
    const int row = top + Scaled(s, 52);
    const int rowBottom = row + Scaled(s, 32);
    place(kStagesLabel, {x0, row, x0 + Scaled(s, 150), rowBottom});
    place(kStagesHelp,
          {x0 + Scaled(s, 152), row + Scaled(s, 6), x0 + Scaled(s, 172), row + Scaled(s, 26)});
    place(kDpiReset, {x1 - Scaled(s, 30), row + Scaled(s, 1), x1, row + Scaled(s, 31)});
    place(kCount, {x1 - Scaled(s, 130), row, x1 - Scaled(s, 45), rowBottom});
    place(kCountLabel, {x1 - Scaled(s, 300), row, x1 - Scaled(s, 140), rowBottom});
    place(kStages, {x0, top + Scaled(s, 94), x1, top + Scaled(s, 204)});
    place(kSliderArea, {x0, top + Scaled(s, 214), x1, top + Scaled(s, 266)});
    place(kSlider,
          {x0 + Scaled(s, 14), top + Scaled(s, 218), x1 - Scaled(s, 14), top + Scaled(s, 262)});
    place(kApply, {x1 - Scaled(s, 120), top + Scaled(s, 274), x1, top + Scaled(s, 304)});
}

void DpiPerformancePage::RebuildDpiStages(int profile) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    auto* count = Get<DUI::MComboBox>(kCount);
    if (stages == nullptr || count == nullptr || window_ == nullptr) {
        return;
    }
    const features::DpiProfile dpi = features::ReadDpiProfile(window_->Database(), profile);
    const int shown = count->GetCurData() > 0 ? static_cast<int>(count->GetCurData()) : dpi.count;
    stages->ClearList();
    for (int i = 0; i < shown && i < features::kMaxDpiStages; ++i) {
        const auto at = static_cast<std::size_t>(i);
        stages->AddItem(dpi.values[at], static_cast<DUI::ColorRef>(dpi.colours[at]));
    }
    const int index = window_->Database().GetConfigInt(profile, "dpi_index");
    stages->SetSelectItem(index >= 0 && index < shown ? index : -1);
    currentCount_ = shown;
    currentIndex_ = index;
}

void DpiPerformancePage::RefreshDpiPanel(int profile) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    auto* count = Get<DUI::MComboBox>(kCount);
    if (stages == nullptr || count == nullptr) {
        return;
    }
    const features::DpiProfile dpi = features::ReadDpiProfile(window_->Database(), profile);
    count->SelectData(dpi.count);
    RebuildDpiStages(profile);
    // A stored stage beyond the count shows the first one.
    const int index = dpi.index < currentCount_ ? dpi.index : 0;
    stages->SetSelectItem(index);
    currentIndex_ = index;
    MoveSliderToStage(index);
}

void DpiPerformancePage::ShowDpiCount(int count) {
    auto* combo = Get<DUI::MComboBox>(kCount);
    if (combo == nullptr || !combo->SelectData(count)) {
        return;
    }
    RebuildDpiStages(Profile());
    if (auto* stages = Get<DUI::DPIControl>(kStages); stages != nullptr) {
        MoveSliderToStage(stages->GetSelectItem());
    }
}

void DpiPerformancePage::ShowDpiStage(int index) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    if (stages == nullptr || !stages->SetSelectItem(index) || index < 0) {
        return;
    }
    currentIndex_ = index;
    MoveSliderToStage(index);
    window_->ShowDpiTip(stages->GetDPIValue(index));
}

void DpiPerformancePage::ShowSensor(int sensorCode, const SensorLimits& limits) {
    sensorCode_ = sensorCode;
    // The reply after a selection or connection uses the first table; only
    // there a sensor sets the slider's lowest position.
    const features::SensorDpiRange first =
        features::SensorDpi(sensorCode, device::SensorTableVariant::kRefresh);
    const bool firstTable = first.limits == limits;
    const features::SensorDpiRange range =
        features::SensorDpi(sensorCode, firstTable ? device::SensorTableVariant::kRefresh
                                                   : device::SensorTableVariant::kLinked);
    if (firstTable && range.setsSliderMin) {
        sliderMin_ = range.sliderMin;
    }
    if (auto* slider = Get<DUI::DPISlider>(kSlider)) {
        slider->SetRange(limits.sliderPositions - sliderMin_);
        slider->SetDPIDesc(range.highText, range.lowText);
    }
    if (auto* stages = Get<DUI::DPIControl>(kStages)) {
        MoveSliderToStage(stages->GetSelectItem());
    }
}

void DpiPerformancePage::MoveSliderTo(int dpi) {
    if (auto* slider = Get<DUI::DPISlider>(kSlider)) {
        slider->SetPos(features::DpiToSliderPosition(sensorCode_, dpi) - sliderMin_);
    }
}

void DpiPerformancePage::MoveSliderToStage(int index) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    if (stages != nullptr && index >= 0 && index < stages->GetItemCount()) {
        MoveSliderTo(stages->GetDPIValue(index));
    }
}

void DpiPerformancePage::SelectStage(int index) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    if (stages == nullptr || index < 0 || index >= stages->GetItemCount()) {
        return;
    }
    const features::FeatureChange change =
        features::SelectDpiStage(window_->Database(), Profile(), index, currentIndex_);
    if (!change.Accepted()) {
        Apply(change);
        return;
    }
    MoveSliderToStage(index);
    if (index != currentIndex_) {
        currentIndex_ = index;
        Apply(change);
        window_->ShowDpiTip(stages->GetDPIValue(index));
    }
}

void DpiPerformancePage::EditStageValue(int index) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    if (stages == nullptr || index < 0 || index >= stages->GetItemCount()) {
        return;
    }
    auto& db = window_->Database();
    const int profile = Profile();
    int value = 0;
    const features::FeatureChange change = features::EditDpiStageValue(
        db, profile, index, stages->GetEditText(index), sensorCode_, &value);
    if (!change.Accepted()) {
        Apply(change);
        return;
    }
    stages->SetDPIValue(index, value);
    MoveSliderTo(value);
    if (index != currentIndex_) {
        // The edited stage becomes the current one in the store as well, so
        // the mouse and the row agree on it.
        if (!features::SelectDpiStage(db, profile, index, currentIndex_).Accepted()) {
            Apply(change);
            return;
        }
        stages->SetSelectItem(index);
        currentIndex_ = index;
        window_->ShowDpiTip(value);
    }
    Apply(change);
}

void DpiPerformancePage::PickStageColour(int stage) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    if (stages == nullptr || stage < 0 || stage >= stages->GetItemCount()) {
        return;
    }
    MousePaletteDlg palette;
    palette.SetColor(stages->GetDPIColorValue(stage));
    palette.Run(&window_->Window());
    const DUI::ColorRef colour = palette.GetColor();
    // 0 is the dialog's answer for "closed without a choice".
    if (colour == 0) {
        return;
    }
    const features::FeatureChange change = features::SetDpiStageColour(
        window_->Database(), Profile(), stage, static_cast<int>(colour));
    if (!change.Accepted()) {
        Apply(change);
        return;
    }
    stages->SetDPIColorValue(stage, colour);
    MoveSliderToStage(stage);
    Apply(change);
    window_->ShowDpiTip(stages->GetDPIValue(stage));
}

void DpiPerformancePage::SliderMoved(int event) {
    auto* stages = Get<DUI::DPIControl>(kStages);
    auto* slider = Get<DUI::DPISlider>(kSlider);
    if (stages == nullptr || slider == nullptr) {
        return;
    }
    const int index = stages->GetSelectItem();
    if (index < 0) {
        return;
    }
    int value = 0;
    const features::FeatureChange change = features::SlideDpiStage(
        window_->Database(), Profile(), index, slider->GetPos() + sliderMin_, sensorCode_,
        event == DUI::kEventClick, &value);
    if (change.Accepted()) {
        stages->SetDPIValue(index, value);
    }
    Apply(change);
}

void DpiPerformancePage::SetStageCount() {
    auto* combo = Get<DUI::MComboBox>(kCount);
    auto* stages = Get<DUI::DPIControl>(kStages);
    if (combo == nullptr || stages == nullptr) {
        return;
    }
    const int count = static_cast<int>(combo->GetCurData());
    const int profile = Profile();
    const features::FeatureChange change =
        features::SetDpiStageCount(window_->Database(), profile, count);
    if (!change.Accepted()) {
        Apply(change);
        return;
    }
    RebuildDpiStages(profile);
    const int index = std::clamp(currentIndex_, 0, count - 1);
    stages->SetSelectItem(index);
    currentIndex_ = index;
    MoveSliderToStage(index);
    Apply(change);
}

void DpiPerformancePage::ResetDpiStages() {
    if (ShowMessageBox(GetLanText(258), &window_->Window(), GetLanText(253), kMessageBoxOkCancel) ==
        2) {
        return;
    }
    Apply(features::ResetDpiStages());
}

}  // namespace pointrix::ui
