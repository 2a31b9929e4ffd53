// Numbers of the main window's messages (OnWindowMessage).
#pragma once

#include <cstdint>

namespace pointrix::gui {

inline constexpr unsigned kWmCommand = 0x0111;
inline constexpr unsigned kWmTrayNotify = 1690;
inline constexpr unsigned kWmExternalQuit = 1691;
inline constexpr unsigned kWmUpdateAvailable = 1692;
inline constexpr unsigned kWmDownloadProgress = 1694;
inline constexpr unsigned kWmProfileNotify = 1705;
inline constexpr unsigned kWmMacroListMenu = 1709;
inline constexpr unsigned kWmInsertEventMenu = 1710;
inline constexpr unsigned kWmRecordListMenu = 1711;
inline constexpr unsigned kWmRefreshTexts = 2022;

// WM_COMMAND ids.
inline constexpr int kCommandQuit = 100;
inline constexpr int kCommandAbout = 102;
// lParam of WM_EXTERNAL_QUIT that makes a running instance quit.
inline constexpr std::intptr_t kExternalQuitCode = 610;

// Mouse messages of the tray icon (lParam of WM_TRAY_NOTIFY).
inline constexpr std::intptr_t kTrayLeftDown = 513;
inline constexpr std::intptr_t kTrayLeftDouble = 515;
inline constexpr std::intptr_t kTrayRightUp = 517;

}  // namespace pointrix::gui
