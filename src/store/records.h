#pragma once

#include <string>

namespace pointrix::store {

// In-memory copies of the rows of the settings tables. Texts are UTF-8.

struct ProfileInfo {
    int profile = 0;
    std::string name;
    std::string app;
    int type = 0;
    int status = 0;
};

// One row of t_key_macro_data: what one button does in one profile.
struct ButtonAssignment {
    int key_id = 0;
    int profile = 0;
    int fn_layer = 0;
    int key_code = 0;
    int layout_value = 0;
    std::string layout_desc;
    int macro_type = 0;
    int macro_value = 0;
    int macro_value2 = 0;
    int macro_value3 = 0;
    std::string macro_desc;
};

inline constexpr int kLightColourSlots = 7;

// One row of t_light_data: one lighting mode of one profile.
struct LightSetting {
    int light_id = 0;
    int profile = 0;
    std::string name;
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int colorful = 0;
    int colorindex = 0;
    int color_value[kLightColourSlots] = {};  // color_value1 ... color_value7
    int config_func = 0;
    int reserved = 0;
    int status = 0;
};

// One row of t_macro_data.
struct Macro {
    int macro_id = 0;
    std::string name;
    int play_type = 0;
    int play_times = 0;
    int delay_type = 0;
    int delay_time = 0;
};

// One row of t_macrorecord: one step of a macro.
struct MacroEvent {
    int record_id = 0;
    int macro_id = 0;
    int type = 0;
    int record_index = 0;
    int value = 0;
    int delay_time = 0;
    std::string desc;
};

// One row of t_app_profile, a table of our own beside the described ones:
// the profile a program gets while one of its windows is in front.
struct AppProfileRule {
    int id = 0;
    std::string program;      // executable name ("racer", "Game.exe"); may be empty
    std::string windowClass;  // a WM_CLASS part ("steam_app_4410"); may be empty
    int profile = 0;
    bool enabled = true;
    bool operator==(const AppProfileRule&) const = default;
};

}  // namespace pointrix::store
