// What the command line of the GUI asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pointrix::gui {

struct GuiOptions {
    bool startHidden = false;                // "-hide" anywhere, also inside a longer argument
    bool quit = false;                       // --quit: end a running instance
    bool about = false;                      // --about: a running instance shows its about box
    bool help = false;                       // --help / -h: the options, then exit
    bool version = false;                    // --version: the program's version, then exit
    std::optional<std::string> simulate;     // --simulate <device_attr|dev_id>[:cable|:receiver]
    std::optional<std::string> productDir;   // --product-dir DIR
    std::optional<std::string> simState;     // --sim-state FILE: the simulated mouse's memory
    std::optional<std::string> simScript;    // --sim-script FILE: played into the simulated mouse
    std::optional<std::string> screenshot;   // --screenshot FILE: grab the shown window, then quit
    std::optional<int> page;                 // --page N: tab N (0-5) once the mouse is shown
    bool settingsPage = false;               // --page settings: the settings page, likewise
    std::optional<std::string> checkLayout;  // --check-layout DIR: every page saved and checked
    std::string error;                       // set when an option lacks its value
};

GuiOptions ParseGuiOptions(const std::vector<std::string>& args);

// What --help prints.
std::string GuiUsage();

}  // namespace pointrix::gui
