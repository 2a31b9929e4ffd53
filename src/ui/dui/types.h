// Plain value types shared by every window and control of the widget layer.
#pragma once

#include <cstdint>

namespace DUI {

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// Edges in client pixels; right and bottom are one past the last pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

// Control events delivered to MWindow::OnMessage.
enum Event : int {
    kEventClick = 2,            // click, selection, slider released
    kEventMacroListMenu = 5,    // right click on a MacroList row
    kEventSliderMoving = 8,     // slider thumb dragged
    kEventRecordListMenu = 9,   // right click on a CRecordList row; DPIControl swatch click
    kEventEditCommitted = 26,   // edit text committed (Enter, or left with changed text)
    kEventPaletteChanged = 27,  // palette colour changed
    kEventEditFinished = 29,    // edit finished or focus lost
    kEventFocusGained = 30,
};

// Colours of the stored form: R + 256 x G + 65536 x B.
using ColorRef = std::uint32_t;
// Text colours: 0xAARRGGBB.
using Argb = std::uint32_t;

constexpr ColorRef MakeColorRef(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Window style and extended style bits the windows are created with.
inline constexpr std::uint32_t kStylePopup = 0x80000000u;
inline constexpr std::uint32_t kStyleVisible = 0x10000000u;
inline constexpr std::uint32_t kStyleClipSiblings = 0x04000000u;
inline constexpr std::uint32_t kStyleClipChildren = 0x02000000u;
inline constexpr std::uint32_t kStyleDefault = 0x96000000u;
inline constexpr std::uint32_t kExStyleTopmost = 0x00000008u;
inline constexpr std::uint32_t kExStyleToolWindow = 0x00000080u;
inline constexpr std::uint32_t kExStyleLayered = 0x00080000u;

}  // namespace DUI
