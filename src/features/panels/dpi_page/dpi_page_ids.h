// Control ids of the DPI and performance page (page 52).
#pragma once

namespace pointrix::ui::dpi_page {

enum Id : int {
    kBackdrop = 110,
    kCaption = 111,
    kSliderArea = 112,
    kStagesLabel = 113,
    kStagesHelp = 114,
    kDpiReset = 115,
    kStages = 116,
    kSlider = 117,
    kApply = 118,
    kCountLabel = 119,
    kCount = 120,
    kRateArea = 121,
    kRateLabel = 122,
    kRateHelp = 123,
    kRateReset = 124,
    kRates = 125,
    kLodArea = 126,
    kLodLabel = 127,
    kLodHelp = 128,
    kLodLow = 129,
    kLodHigh = 130,
    kSensorArea = 131,
    kSensorLabel = 132,
    kSensorHelp = 133,
    kSensorFirst = 134,  // three switches: 134, 135, 136
    kResponseArea = 137,
    kResponseLabel = 138,
    kResponse = 139,
    kPowerArea = 140,
    kPowerLabel = 141,
    kSleepLabel = 142,
    kWakeOnMove = 143,
    kLightOffOnMove = 144,
    kSleep = 145,
    kMousePanelArea = 146,
    kMousePanelLabel = 147,
    kMousePanelIcon = 148,
    kMousePanel = 149,
};

}  // namespace pointrix::ui::dpi_page
