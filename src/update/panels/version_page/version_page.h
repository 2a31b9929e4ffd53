// The version page (tab item 7): the mouse's and the receiver's firmware
// versions with their checks, the factory reset button, and the update
// offers the worker's checks lead to.
#pragma once

#include <memory>

#include "ui/main_window/feature_pages.h"

namespace pointrix::update {
class UpdateCenter;
}

namespace pointrix::ui {

// `updates` is shared with the worker's update tasks: the page reads the
// remote versions it offers and stops a download the user abandons.
std::unique_ptr<VersionPage> MakeVersionPage(std::shared_ptr<update::UpdateCenter> updates);

}  // namespace pointrix::ui
