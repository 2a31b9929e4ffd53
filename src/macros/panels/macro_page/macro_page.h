// The macro page (tab item 4): the macro list, the events of the selected
// macro, recording, the pause and repeat settings and the event editor; and
// the profile chooser's file import and export, which act through the same
// window.
#pragma once

#include <memory>

#include "macros/monotonic_clock.h"
#include "macros/panels/macro_page/file_chooser.h"
#include "macros/panels/macro_page/page_keys.h"
#include "ui/key_capture/key_capture.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

struct MacroPageParts {
    std::unique_ptr<FileChooser> files;             // nullptr: the desktop's dialogs
    KeyCaptureService* keyCapture = nullptr;        // nullptr: a capture of the page's own
    const macros::MonotonicClock* clock = nullptr;  // nullptr: the steady clock
};

struct MacroPageWithFiles {
    std::unique_ptr<MacroPage> page;
    std::unique_ptr<ProfileFiles> profileFiles;  // acts once the page is created
};

MacroPageWithFiles MakeMacroPage(MacroPageParts parts = {});

}  // namespace pointrix::ui
