#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record_list.h"
#include "store/settings_database.h"

namespace pointrix::macros {

// A new macro with the defaults, named after the list's size; 0 when the
// store refused it. Any number of macros may carry the same name.
[[nodiscard]] int NewMacro(store::SettingsDatabase& db, std::string_view customWord,
                           int macrosInList, std::string* name = nullptr);

// The macro's stored events replaced by the list's rows (record_index = row
// position) in one transaction.
[[nodiscard]] bool SaveEvents(store::SettingsDatabase& db, int macroId, const RecordList& list);
bool LoadEvents(const store::SettingsDatabase& db, int macroId, RecordList& list);

// What the editor and pointrixctl say of a macro with more entries (key and
// button events) than the mouse takes: both numbers, and what follows.
std::string TooLongForTheMouseText(int macroId, int entries);
// The same for a stored macro; empty when the mouse takes it.
std::string TooLongForTheMouseText(const store::SettingsDatabase& db, int macroId);

struct RenameOutcome {
    bool stored = false;  // the new name is stored
    // The text the macro list must show: the new name, or for an empty text
    // the stored name put back.
    std::string text;
    // Buttons of the active profile now described by the new name.
    std::vector<int> relabelledButtons;
};

// In-place rename: an empty text only restores the stored name; otherwise the
// buttons of `activeProfile` bound to the macro take the new name as their
// description and the name is stored, together.
RenameOutcome RenameMacro(store::SettingsDatabase& db, int activeProfile, int macroId,
                          std::string_view newText);

// The pause and repeat settings as the page holds them.
struct MacroSettingsForm {
    int delayType = kRecordedDelay;  // which pause radio is selected
    std::string pauseField = "10";
    int playType = kRepeatCount;  // which repeat radio is selected
    std::string timesField = "1";
};

MacroSettingsForm FormOfMacro(const store::Macro& macro);
// The stored fields of the form: the pause only for `FixedDelay` (else 0), the
// repeat count only for `RepeatCount` (else 1). Empty fields are first set to
// "10" and "1"; the numbers are limited as the fields limit them.
void ApplyForm(MacroSettingsForm& form, int deviceCode, store::Macro& macro);
// Reads the macro, applies the form and stores every field with the stored name.
[[nodiscard]] bool SaveSettings(store::SettingsDatabase& db, int macroId, MacroSettingsForm& form,
                                int deviceCode);

}  // namespace pointrix::macros
