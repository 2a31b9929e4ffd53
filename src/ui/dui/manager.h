// Process-wide values of the widget layer.
#pragma once

#include <string>

#include "ui/dui/types.h"

namespace DUI {

class Manager {
  public:
    static void SetInstance(void* instance);
    static void* GetInstance();
    // The product caption: window title, tray tip, folder and socket names.
    static void SetDeviceName(const std::string& name);
    static std::string GetDeviceName();
    // The skin folder that image names are resolved in.
    static void SetTheme(const std::string& skinFolder);
    static std::string GetTheme();
    // Empty: the system font.
    static void SetFontName(const std::string& family);
    static std::string GetFontName();

    // Accent colour (0xAARRGGBB) of selections, focus and highlights.
    static Argb m_select_color;
};

}  // namespace DUI
