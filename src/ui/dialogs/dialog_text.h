// Numbered texts for the dialogs, looked up in the current language.
#pragma once

#include <string>

namespace pointrix::ui {

std::string GetLanText(int id);

}  // namespace pointrix::ui
