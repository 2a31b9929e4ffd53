// pointrix: the desktop program.
#include "app/gui/gui_app.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: what the desktop libraries keep until exit is theirs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libX11\nleak:"
           "libxcb\n";
}
#endif

int main(int argc, char** argv) {
    return pointrix::gui::RunGui(argc, argv);
}
