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
// rapid-fire panels open in turn), the profile chooser and then the settings
// page, saves each as DIR/page-<tab>.png (page-1-key-entry.png,
// page-profiles.png, page-settings.png ...) and
// prints one line per problem
// ("page 1: MText_2301 ...") on standard output; `done` gets the number of
// problems, or -1 when a picture could not be saved.
void CheckEveryPage(ui::DeviceMainDlg& window, const std::filesystem::path& dir,
                    std::function<void(int problems)> done);

}  // namespace pointrix::gui
