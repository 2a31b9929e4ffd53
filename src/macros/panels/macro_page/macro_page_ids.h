// Control ids of the macro page.
#pragma once

namespace pointrix::ui::macro_page {

enum Id : int {
    kBackdrop = 150,
    kCaptionStrip = 151,
    kPageCaption = 152,
    kMacroColumn = 153,
    kMacroCaption = 154,
    kMacroListBack = 155,
    kMacroList = 156,
    kNewMacro = 157,
    kDeleteMacro = 158,
    kEventColumn = 159,
    kEventCaption = 160,
    kEventListBack = 161,
    kEventStrip = 162,
    kColumnEvent = 163,
    kColumnValue = 164,
    kColumnKind = 165,
    kEventList = 166,
    kInsertEvent = 167,
    kDeleteEvent = 168,
    kDeleteAllEvents = 169,
    kSettingsColumn = 170,
    kEditorBack = 171,
    kRecord = 172,
    kPauseCaption = 173,
    kNoDelayRadio = 174,
    kRecordedDelayRadio = 175,
    kFixedDelayRadio = 176,
    kPauseField = 178,
    kPauseUnit = 179,
    kRepeatCaption = 180,
    kLoopARadio = 181,
    kLoopBRadio = 182,
    kRepeatRadio = 183,
    kRepeatField = 184,
    kEditorCaption = 185,
    kEventKind = 186,
    kEventValue = 187,
    kButtonChooser = 188,
    kValueCaption = 189,
    kMoveUp = 190,
    kMoveDown = 191,
};

// Kinds of the event editor's kind box (its item data).
enum EventKind : int {
    kKindButton = 1,
    kKindKey = 2,
    kKindPause = 3,
};

// Items of the macro list's menu.
enum MacroMenuItem : int {
    kImportOne = 101,
    kExportOne = 102,
    kImportCollection = 105,
    kExportAll = 106,
};

// The button panel's macro chooser, which this page keeps filled.
inline constexpr int kButtonMacroChooser = 77;
// The button panel's list, whose descriptions follow a rename.
inline constexpr int kButtonListCtrl = 68;

}  // namespace pointrix::ui::macro_page
