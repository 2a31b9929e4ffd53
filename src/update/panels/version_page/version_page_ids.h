/*
 * Holds the control ids of the version page, which have to stay distinct because controls are
 * looked up by them.
 */
#pragma once

namespace pointrix::ui::version_page {

enum Id : int {
    kBackdrop = 192,
    kCaptionStrip = 193,
    kCaption = 194,
    kFirmwareRow = 237,
    kReceiverRow = 238,
    kRestoreRow = 239,
    // Markers are numbered by row index, so a fourth row would get 243 and clash with
    // kFirmwareLabel.
    kFirstMarker = 240,  // 240, 241, 242: one per row
    kFirmwareLabel = 243,
    kReceiverLabel = 244,
    kRestoreLabel = 245,
    kFirmwareStatus = 246,
    kReceiverStatus = 247,
    kFirmwareCheck = 248,
    kReceiverCheck = 249,
    kRestore = 250,
};

}  // namespace pointrix::ui::version_page
