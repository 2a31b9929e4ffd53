// Control ids of the lighting page.
#pragma once

namespace pointrix::ui {

// The panel finds its controls by these values, so they must stay unique on the page. It reaches
// swatches and slots as first id plus index, so both runs must stay unbroken: 216 - 209 + 1 gives
// 8 swatches, 224 - 218 + 1 gives 7 slots.
enum LightPageId : int {
    kIdLightTitle = 194,
    kIdLightBackdrop = 195,
    kIdLightModeLabel = 196,
    kIdLightMode = 197,
    kIdLightEffectPicture = 198,
    kIdLightColourPicture = 199,
    kIdLightEffectLabel = 200,
    kIdLightReset = 201,
    kIdBrightnessLabel = 202,
    kIdBrightnessValue = 203,
    kIdBrightnessSlider = 204,
    kIdSpeedLabel = 205,
    kIdSpeedValue = 206,
    kIdSpeedSlider = 207,
    kIdColourLabel = 208,
    kIdFirstSwatch = 209,  // 209-216
    kIdLastSwatch = 216,
    kIdSlotsLabel = 217,
    kIdFirstSlot = 218,  // 218-224
    kIdLastSlot = 224,
    kIdPaletteLabel = 225,
    kIdPalette = 226,
    kIdColourPreview = 227,
    kIdRedLabel = 228,
    kIdGreenLabel = 229,
    kIdBlueLabel = 230,
    kIdRedEdit = 231,
    kIdGreenEdit = 232,
    kIdBlueEdit = 233,
};

}  // namespace pointrix::ui
