// The GUI process from the command line to exit.
#pragma once

namespace pointrix::gui {

int RunGui(int argc, char** argv);

}  // namespace pointrix::gui
