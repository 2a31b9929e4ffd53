// Control ids of the program's own options on the settings page.
#pragma once

namespace pointrix::ui {

enum SettingsPageId : int {
    // Start-up and the close button.
    kIdStartupHeading = 280,
    kIdAutorun = 281,
    kIdStartMinimised = 282,
    kIdStartupArea = 283,
    kIdExitModeArea = 284,
    kIdExitModeHeading = 285,
    kIdCloseHides = 286,
    kIdCloseExits = 287,
    // Desktop notices.
    kIdNoticesArea = 292,
    kIdNoticesHeading = 293,
    kIdConnectionNotices = 294,
    // Profiles that follow the program in front.
    kIdAppProfilesHeading = 295,
    kIdAppProfilesOpen = 296,
    kIdAppProfilesState = 297,
};

}  // namespace pointrix::ui
