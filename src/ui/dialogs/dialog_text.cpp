/*
 * Maps a text number to an English string with a plain switch; the dialogs use the result for
 * control texts and tooltips.
 */
#include "ui/dialogs/dialog_text.h"

namespace pointrix::ui {

// Stand-in until the localization core is linked: the English texts the
// dialogs ask for.
std::string GetLanText(int id) {
    switch (id) {
        case 2:
            return "Visit our website";
        case 5:
            return "Close";
        case 6:
            return "Minimize";
        case 12:
            return "Exit";
        case 15:
            return "Version";
        case 56:
            return "No supported mouse is connected.";
        case 57:
            return "Notification";
        case 71:
            return "Home";
        case 16:
            return "Firmware version";
        // 20 and 23 read the same but are separate entries: the message box asks for 20 with one
        // button and 23 with two.
        case 20:
            return "OK";
        case 23:
            return "OK";
        case 25:
            return "Cancel";
        case 596:
            return "Do not unplug the mouse while the firmware is upgraded.";
        case 630:
            return "Saving settings...";
        default:
            // An unknown number gives an empty string, not an error.
            return {};
    }
}

}  // namespace pointrix::ui
