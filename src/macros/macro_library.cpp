/*
 * Creates, renames and saves macros and words the message for those that are too long, standing
 * between the editor and the settings store. Events travel as a RecordList, which LoadEvents fills
 * and SaveEvents writes back. The pause and repeat settings travel as a form, which FormOfMacro
 * fills and SaveSettings passes through ApplyForm before the update. No state is kept here between
 * calls.
 */
#include "macro_library.h"

#include "event_editing.h"
#include "macro_naming.h"

namespace pointrix::macros {

// macro_type of a button that plays a macro.
constexpr int kMacroBinding = 4;

int NewMacro(store::SettingsDatabase& db, std::string_view customWord, int macrosInList,
             std::string* name) {
    const std::string made = DefaultMacroName(customWord, macrosInList);
    const int id = db.CreateMacro(made);
    // The name is handed out only on success; after a refusal the caller's string is unchanged.
    if (id > 0 && name != nullptr) {
        *name = made;
    }
    return id > 0 ? id : 0;
}

bool SaveEvents(store::SettingsDatabase& db, int macroId, const RecordList& list) {
    return db.ReplaceMacroEvents(macroId, list.ToEvents(macroId));
}

std::string TooLongForTheMouseText(int macroId, int entries) {
    return "macro " + std::to_string(macroId) +
           " is longer than the mouse takes: " + std::to_string(entries) +
           " key and button events, at most " + std::to_string(kMaxDeviceEntries) +
           "; a button bound to it keeps its own function on the mouse";
}

std::string TooLongForTheMouseText(const store::SettingsDatabase& db, int macroId) {
    std::vector<store::MacroEvent> events;
    db.LoadMacroEvents(macroId, events);
    const int entries = DeviceEntryCount(events);
    // A macro with exactly kMaxDeviceEntries entries still fits, so the text starts at one more.
    return entries > kMaxDeviceEntries ? TooLongForTheMouseText(macroId, entries) : std::string();
}

bool LoadEvents(const store::SettingsDatabase& db, int macroId, RecordList& list) {
    std::vector<store::MacroEvent> events;
    db.LoadMacroEvents(macroId, events);
    list.Assign(events);
    return true;
}

RenameOutcome RenameMacro(store::SettingsDatabase& db, int activeProfile, int macroId,
                          std::string_view newText) {
    RenameOutcome outcome;
    store::Macro macro;
    if (newText.empty()) {
        if (db.GetMacro(macroId, macro)) {
            outcome.text = macro.name;
        }
        return outcome;
    }
    if (!db.GetMacro(macroId, macro)) {
        return outcome;
    }
    std::vector<int> relabelled;
    // One transaction covers the button descriptions and the macro's own name, so the two cannot
    // drift apart when one update is refused.
    outcome.stored = db.RunInTransaction([&] {
        std::vector<store::ButtonAssignment> rows;
        db.LoadButtonAssignments(activeProfile, rows);
        for (const store::ButtonAssignment& row : rows) {
            if (row.macro_type == kMacroBinding && row.macro_value == macroId) {
                if (!db.UpdateButtonDescription(activeProfile, row.key_code, newText)) {
                    return false;
                }
                relabelled.push_back(row.key_code);
            }
        }
        return db.RenameMacro(macroId, newText);
    });
    outcome.text = std::string(newText);
    if (outcome.stored) {
        // Filled in only after the transaction succeeded; otherwise the list stays empty even if
        // some rows had been updated inside it.
        outcome.relabelledButtons = std::move(relabelled);
    }
    return outcome;
}

// A field whose mode is not selected keeps the form's default, "10" or "1", and not the stored
// number.
MacroSettingsForm FormOfMacro(const store::Macro& macro) {
    MacroSettingsForm form;
    form.delayType = macro.delay_type;
    if (macro.delay_type == kFixedDelay) {
        form.pauseField = std::to_string(macro.delay_time);
    }
    form.playType = macro.play_type;
    if (macro.play_type == kRepeatCount) {
        form.timesField = std::to_string(macro.play_times);
    }
    return form;
}

// Writes to both arguments: an empty field in use is filled in the form too, so the page can show
// the number that was stored. With "250" in the pause field but another pause mode selected,
// delay_time is 0.
void ApplyForm(MacroSettingsForm& form, int deviceCode, store::Macro& macro) {
    macro.delay_type = form.delayType;
    macro.delay_time = 0;
    if (form.delayType == kFixedDelay) {
        if (form.pauseField.empty()) {
            form.pauseField = std::to_string(kInsertedPauseMs);
        }
        macro.delay_time = LimitPause(form.pauseField);
    }
    macro.play_type = form.playType;
    macro.play_times = 1;
    if (form.playType == kRepeatCount) {
        if (form.timesField.empty()) {
            form.timesField = std::to_string(kMinPlayTimes);
        }
        macro.play_times = LimitPlayTimes(form.timesField, deviceCode);
    }
}

bool SaveSettings(store::SettingsDatabase& db, int macroId, MacroSettingsForm& form,
                  int deviceCode) {
    store::Macro macro;
    if (!db.GetMacro(macroId, macro)) {
        return false;
    }
    // The form covers four fields only; the others go back as they were just read.
    ApplyForm(form, deviceCode, macro);
    return db.UpdateMacro(macro);
}

}  // namespace pointrix::macros
