// --check-layout DIR: the shown mouse's pages one after another, each saved
// as a picture and checked for texts that do not fit and controls over
// each other; what a translator and the language tests look at.
#pragma once

#include <filesystem>
#include <functional>

namespace pointrix::ui {
class DeviceMainDlg;
}

namespace pointrix::gui {

// Shows each tab the model has (with the buttons tab's key-entry and
// rapid-fire panels open in turn, the DPI tab's colour dialog), the profile
// chooser, the DPI pop-up, the settings page and its rules window, saves each
// as DIR/page-<tab>.png (page-1-key-entry.png, page-2-colour.png,
// page-profiles.png, page-dpi-popup.png, page-settings.png,
// page-settings-rules.png, page-settings-rules-countdown.png ...) and every
// drop-down's open list as page-<page>-list-<control id>.png, and prints one
// line per problem
// ("page 1: MText_2301 ...") on standard output; `done` gets the number of
// problems, or -1 when a picture could not be saved.
void CheckEveryPage(ui::DeviceMainDlg& window, const std::filesystem::path& dir,
                    std::function<void(int problems)> done);

}  // namespace pointrix::gui
