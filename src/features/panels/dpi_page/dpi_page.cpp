#include "features/panels/dpi_page/dpi_page.h"

#include <algorithm>

#include "features/panels/dpi_page/dpi_page_ids.h"
#include "features/panels/dpi_page/dpi_performance_page.h"
#include "localization/lan_text.h"
#include "platform/trace.h"

namespace pointrix::ui {

using namespace dpi_page;

std::unique_ptr<DpiPage> MakeDpiPage() {
    return std::make_unique<DpiPerformancePage>();
}

void DpiPerformancePage::Create(DUI::MTabLayout& page, MainWindowServices& window) {
    page_ = &page;
    window_ = &window;
    if (auto* c = page.CreateControl("MPicture", kBackdrop, {})) {
        c->SetImage("img_area_bkg.png");
    }
    if (auto* c = page.CreateControl("MText", kCaption, {})) {
        c->SetFontWidth(18);
        c->SetBold(true);
    }
    CreateDpiControls(page);
    CreateOptionControls(page);
    RefreshTexts();
    ShowGroups();
}

void DpiPerformancePage::Layout(const DUI::Rect& page, double scale) {
    pageRect_ = page;
    scale_ = scale;
    const double s = scale;
    // The backdrop starts at (230, 80) of the window.
    const int left = 230 - page.left;
    const int top = 80 - page.top;
    const int width = std::min(static_cast<int>(1010 * s), page.Width() - left);
    const int height = std::min(static_cast<int>(658 * s), page.Height() - top);
    if (auto* c = C(kBackdrop)) {
        c->SetRect({left, top, left + width, top + height});
    }
    if (auto* c = C(kCaption)) {
        c->SetRect(
            {left + static_cast<int>(15 * s), top, left + width, top + static_cast<int>(40 * s)});
    }
    LayoutDpi(left, top, width, s);
    LayoutOptions(left, top, width, s);
}

int DpiPerformancePage::OnControl(int id, int event, std::intptr_t param) {
    if (window_ == nullptr) {
        return 0;
    }
    const int index = static_cast<int>(param);
    switch (id) {
        case kStages:
            if (event == DUI::kEventClick || event == DUI::kEventFocusGained) {
                SelectStage(index);
            } else if (event == DUI::kEventEditFinished) {
                EditStageValue(index);
            } else if (event == DUI::kEventRecordListMenu) {
                PickStageColour(index);
            } else {
                return 0;
            }
            return 1;
        case kSlider:
            SliderMoved(event);
            return 1;
        case kResponse:
            if (event != DUI::kEventEditCommitted && event != DUI::kEventEditFinished) {
                return 0;
            }
            EditResponseTime();
            return 1;
        default:
            break;
    }
    if (event != DUI::kEventClick) {
        return 0;
    }
    switch (id) {
        case kDpiReset:
            ResetDpiStages();
            return 1;
        case kApply:
            Apply(features::FeatureChange::Stored(device::Task::kWriteDpiStages));
            return 1;
        case kCount:
            SetStageCount();
            return 1;
        case kRateReset:
            ResetReportRate();
            return 1;
        case kRates:
            SelectReportRate();
            return 1;
        case kLodLow:
        case kLodHigh:
            SetLiftOffHeight();
            return 1;
        case kSensorFirst:
        case kSensorFirst + 1:
        case kSensorFirst + 2:
            SetSensorOptions();
            return 1;
        case kSleep:
            SetSleepTime();
            return 1;
        case kWakeOnMove:
            SetWakeOnMove();
            return 1;
        case kLightOffOnMove:
            SetLightOffOnMove();
            return 1;
        default:
            return 0;
    }
}

void DpiPerformancePage::RefreshTexts() {
    auto title = [this](int id, int number) {
        if (auto* c = C(id)) {
            c->SetTitle(GetLanText(number));
        }
    };
    auto tip = [this](int id, int number) {
        if (auto* c = C(id)) {
            c->SetTooltip(GetLanText(number));
        }
    };
    title(kCaption, 250);
    title(kStagesLabel, 251);
    title(kStagesHelp, 252);
    tip(kDpiReset, 253);
    title(kApply, 254);
    title(kCountLabel, 260);
    title(kRateLabel, 255);
    title(kRateHelp, 256);
    tip(kRateReset, 257);
    title(kLodLabel, 501);
    title(kLodHelp, 502);
    title(kSensorLabel, 503);
    if (auto* c = C(kSensorHelp)) {
        c->SetTitle(GetLanText(512) + "\n" + GetLanText(511) + "\n" + GetLanText(508) + "\n" +
                    GetLanText(507) + "\n\n" + GetLanText(509) + "\n" + GetLanText(506) + "\n\n" +
                    GetLanText(505) + "\n" + GetLanText(503));
    }
    title(kSensorFirst, 515);
    title(kSensorFirst + 1, 516);
    title(kSensorFirst + 2, 517);
    title(kResponseLabel, 525);
    title(kPowerLabel, 531);
    title(kSleepLabel, 532);
    title(kWakeOnMove, 533);
    title(kLightOffOnMove, 534);
    title(kMousePanelLabel, 535);
    title(kMousePanel, 536);
    FillSleepItems();
}

void DpiPerformancePage::Reload(int profile) {
    RefreshDpiPanel(profile);
}

void DpiPerformancePage::ShowReportRate(int profile) {
    RefreshPerformancePanel(profile);
}

void DpiPerformancePage::DeviceChanged(const CurrentDevice& device) {
    device_ = device;
    ShowGroups();
    if (page_ != nullptr && !pageRect_.IsEmpty()) {
        Layout(pageRect_, scale_);
    }
}

bool DpiPerformancePage::Apply(const features::FeatureChange& change) {
    if (!change.Accepted()) {
        Trace(TraceLevel::Warning, "dpi page: " + change.error);
        return false;
    }
    if (change.task != device::Task::kNone) {
        window_->PushTask(change.task);
        window_->RequestSavingNotice();
    }
    return true;
}

int DpiPerformancePage::Profile() const {
    return window_ != nullptr ? window_->ActiveProfile() : 0;
}

DUI::MControl* DpiPerformancePage::C(int id) const {
    return window_ != nullptr ? window_->Window().FindControl(id) : nullptr;
}

}  // namespace pointrix::ui
