// Control ids of the main window's frame, home page and settings page.
#pragma once

namespace pointrix::ui {

// The numbers are unique only within the main window: ProfileDlg uses 30 to 33 for its own
// controls. The pages' values match the page numbers named in feature_pages.h, and placeholder
// controls start at 900, above all ids here.
enum MainWindowId : int {
    kIdBackground = 30,
    kIdDevicePicture = 31,
    kIdCaptionStrip = 32,
    kIdBottomStrip = 33,
    kIdLogo = 34,
    kIdTitle = 35,
    kIdVersion = 36,
    kIdWebsite = 37,
    kIdClose = 38,
    kIdMinimise = 39,
    kIdSettings = 40,
    kIdMaximise = 41,
    kIdBattery = 43,
    kIdLinkState = 44,
    kIdProfile = 45,
    kIdRestore = 46,
    kIdTabBackground = 47,
    kIdTabBar = 48,
    kIdHomePage = 49,
    kIdButtonPage = 50,
    kIdButtonArea = 51,
    kIdDpiPage = 52,
    kIdMacroPage = 53,
    kIdLightPage = 54,
    kIdVersionPage = 55,
    kIdSettingsPage = 56,
    kIdDeviceList = 57,
    kIdNoDevicePicture = 58,
    kIdNoDeviceText = 59,
    kIdListPrevious = 60,
    kIdListNext = 61,
    kIdMousePanel = 149,
    kIdVersionRestore = 250,
    // Settings page.
    kIdSettingsTitle = 270,
    kIdSettingsBack = 273,
    kIdSoftwareVersion = 274,
    kIdSoftwareStatus = 275,
    kIdSoftwareCheck = 276,
    kIdSettingsRestore = 277,
    kIdLanguageLabel = 278,
    kIdLanguage = 279,
    kIdWebsiteLink = 289,
    kIdFeedbackLink = 290,
    kIdQaLink = 291,
};

// Item ids of the tab bar.
enum TabItem : int {
    // A number range separate from the control ids. It has a gap: 6 is not used and the version
    // tab is 7, so an item id can't serve as a position in the bar or be reached by counting on
    // from 5.
    kTabHome = 1,
    kTabButtons = 2,
    kTabDpi = 3,
    kTabMacros = 4,
    kTabLighting = 5,
    kTabVersion = 7,
};

}  // namespace pointrix::ui
