/*
 * Writes numbered transactions whose every value is derived from their number, and checks from the
 * stored data alone that a store holds only whole ones. The writing side touches a profile, its
 * buttons and the macros inside one transaction. The checking side takes the highest macro number
 * as the last transaction and works out from it what everything else must look like. Both sides
 * share the constants and the key list, so a change to the pattern has to be made in both
 * functions.
 */
#include "store_writer.h"

#include <map>
#include <vector>

#include "store/profile_list.h"

namespace pointrix::test {

namespace {

using store::ButtonAssignment;
using store::Macro;
using store::MacroEvent;

// Written by WriteCrashStep and read back by VerifyCrashSteps, so a key added here is covered on
// both sides.
const char* const kKeys[] = {"dpi_group0_value", "dpi_group1_value", "report_rate", "sleep_light",
                             "liftoff_height"};

std::string MacroName(int n) {
    return "m " + std::to_string(n);
}

// Gives -1 for a name without the prefix and 0 when no digits follow it; VerifyCrashSteps rejects
// both.
int MacroNumber(const std::string& name) {
    return name.rfind("m ", 0) == 0 ? std::atoi(name.c_str() + 2) : -1;
}

}  // namespace

bool WriteCrashStep(store::SettingsDatabase& db, int n) {
    // Transactions 1, 2, 3, 4 go to profiles 2, 3, 4, 1, then round again.
    const int profile = n % kCrashProfiles + 1;
    return db.RunInTransaction([&] {
        if (!db.RenameProfile(profile, "seq " + std::to_string(n))) {
            return false;
        }
        for (const char* key : kKeys) {
            if (!db.SetConfigInt(profile, key, n)) {
                return false;
            }
        }
        // Clears what transaction n - 4 left on this profile before the new rows go in.
        if (!db.DeleteButtonAssignments(profile)) {
            return false;
        }
        for (int b = 0; b < kButtonsPerStep; ++b) {
            ButtonAssignment row;
            row.profile = profile;
            row.key_code = b;
            row.macro_type = 2;
            row.macro_value = n;
            row.macro_value2 = 1;
            row.macro_desc = std::to_string(n);
            if (db.SaveButtonAssignment(row) <= 0) {
                return false;
            }
        }
        Macro macro;
        macro.name = MacroName(n);
        macro.play_times = 1;
        // The macro has to exist first, because each step refers to it by the id returned here.
        const int id = db.AddMacro(macro);
        if (id <= 0) {
            return false;
        }
        std::vector<MacroEvent> events(kStepsPerMacro);
        for (int i = 0; i < kStepsPerMacro; ++i) {
            events[i].macro_id = id;
            events[i].type = 2 + i % 2;
            events[i].record_index = i;
            events[i].value = n;
            events[i].desc = std::to_string(n);
        }
        // A nested group of its own, as the macro page stores steps.
        if (db.SaveMacroEvents(events) != kStepsPerMacro) {
            return false;
        }
        std::vector<Macro> macros;
        db.LoadMacros(macros);
        for (const Macro& old : macros) {
            // Transaction 9 deletes "m 1" and leaves 2 to 9, which is eight macros. Up to
            // transaction 8 the number sought is 0 or less, which this writer never uses in a
            // name.
            if (MacroNumber(old.name) == n - kMacrosKept && !db.DeleteMacro(old.macro_id)) {
                return false;
            }
        }
        return true;
    });
}

std::optional<int> VerifyCrashSteps(store::SettingsDatabase& db, std::string& why) {
    std::vector<Macro> macros;
    db.LoadMacros(macros);
    // Stays 0 for a store without macros; every profile is then expected to be untouched.
    int last = 0;
    std::map<int, int> byNumber;  // n -> macro id
    for (const Macro& m : macros) {
        const int n = MacroNumber(m.name);
        if (n <= 0 || byNumber.count(n) != 0) {
            why = "unexpected macro '" + m.name + "'";
            return std::nullopt;
        }
        byNumber[n] = m.macro_id;
        last = std::max(last, n);
    }
    // Exactly the macros of the last kMacrosKept transactions, each with all its steps.
    const int first = std::max(1, last - kMacrosKept + 1);
    // With last = 20, first is 13 and eight macros must exist; with last = 3, first is 1 and three
    // must.
    if (last > 0 && static_cast<int>(byNumber.size()) != last - first + 1) {
        why = std::to_string(byNumber.size()) + " macros for transactions " +
              std::to_string(first) + ".." + std::to_string(last);
        return std::nullopt;
    }
    for (const auto& [n, id] : byNumber) {
        // The count alone is not enough: 12 and 14 to 20 are also eight macros, but 12 lies before
        // first = 13.
        if (n < first) {
            why = "macro " + std::to_string(n) + " should have been deleted";
            return std::nullopt;
        }
        std::vector<MacroEvent> events;
        db.LoadMacroEvents(id, events);
        if (static_cast<int>(events.size()) != kStepsPerMacro) {
            why = "macro " + std::to_string(n) + " has " + std::to_string(events.size()) + " steps";
            return std::nullopt;
        }
        for (const MacroEvent& e : events) {
            if (e.value != n) {
                why =
                    "a step of macro " + std::to_string(n) + " carries " + std::to_string(e.value);
                return std::nullopt;
            }
        }
    }
    // Each profile as the last transaction that wrote it left it (or untouched).
    for (int profile = 1; profile <= kCrashProfiles; ++profile) {
        int expected = last;
        // Walks back to the latest transaction that wrote this profile. With last = 6, profile 2
        // gives 5 and profile 4 gives 3; with last = 2, profile 1 reaches 0, as no transaction has
        // written it yet.
        while (expected > 0 && expected % kCrashProfiles + 1 != profile) {
            --expected;
        }
        std::string name;
        db.GetProfileName(profile, name);
        std::vector<ButtonAssignment> rows;
        db.LoadButtonAssignments(profile, rows);
        const std::string where = "profile " + std::to_string(profile) + " (transaction " +
                                  std::to_string(expected) + "): ";
        // The original name is not known here, so only a "seq " name or a button row counts as a
        // trace of a write.
        if (expected == 0) {
            if (name.rfind("seq ", 0) == 0 || !rows.empty()) {
                why = where + "written by no transaction, yet changed";
                return std::nullopt;
            }
            continue;
        }
        if (name != "seq " + std::to_string(expected)) {
            why = where + "named '" + name + "'";
            return std::nullopt;
        }
        for (const char* key : kKeys) {
            // expected is at least 1 here, so the -1 passed in cannot be mistaken for a match.
            if (db.GetConfigInt(profile, key, -1) != expected) {
                why = where + key + " is " + std::to_string(db.GetConfigInt(profile, key, -1));
                return std::nullopt;
            }
        }
        if (static_cast<int>(rows.size()) != kButtonsPerStep) {
            why = where + std::to_string(rows.size()) + " button rows";
            return std::nullopt;
        }
        for (const ButtonAssignment& row : rows) {
            if (row.macro_value != expected) {
                why = where + "a button row carries " + std::to_string(row.macro_value);
                return std::nullopt;
            }
        }
    }
    return last;
}

}  // namespace pointrix::test
