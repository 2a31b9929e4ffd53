/*
 * Keeps the tables of functions a mouse button can have and moves an assignment between its forms:
 * command text, checked function, stored row and shown text. ParseButtonFunctionText turns text
 * into a function, AssignButtonFunction validates it, builds the row with its description and
 * saves it, and DescribeButtons lays the stored rows over the buttons' own descriptions. The
 * changes here touch the store only; the Task in the returned FeatureChange tells the caller
 * whether the button table must then go to the mouse. Lookup, validation and parsing share the
 * same constant tables, so an entry added there reaches all three.
 */
#include "button_functions.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "feature_texts.h"
#include "key_names.h"
#include "localization/lan_text.h"
#include "store/config_keys.h"
#include "store/settings_database.h"

namespace pointrix::features {

namespace {

// An entry with false at its end is not offered: ValidateButtonFunction and the parser refuse it,
// but a stored row with its value, such as 9, still finds its text and its name.
constexpr std::array kMouseChoices = std::to_array<FunctionChoice>({
    {1, 106, {}, 106, "left"},
    {3, 107, {}, 107, "right"},
    {2, 108, {}, 108, "middle"},
    {5, 109, {}, 109, "forward"},
    {6, 110, {}, 110, "back"},
    {4, 180, {}, 111, "triple-click"},
    {7, 112, {}, 112, "wheel-up"},
    {8, 113, {}, 113, "wheel-down"},
    {9, 0, {}, 114, "tilt-left", false},
    {10, 0, {}, 115, "tilt-right", false},
});

constexpr std::array kMediaChoices = std::to_array<FunctionChoice>({
    {6, 117, {}, 117, "volume-up"},
    {7, 118, {}, 118, "volume-down"},
    {8, 119, {}, 119, "mute"},
    {1, 120, {}, 120, "player"},
    {2, 121, {}, 121, "play-pause"},
    {4, 122, {}, 122, "previous"},
    {5, 123, {}, 123, "next"},
    {3, 124, {}, 124, "stop"},
});

// Lookups go by value, so the values need not ascend. The order does show in the parser's error
// text, which lists copy, cut, paste although their values are 9, 11, 10.
constexpr std::array kSystemChoices = std::to_array<FunctionChoice>({
    {1, 127, {}, 127, "brightness-up"},
    {2, 128, {}, 128, "brightness-down"},
    {3, 129, {}, 129, "calculator"},
    {4, 130, {}, 130, "computer"},
    {5, 131, {}, 131, "home"},
    {6, 132, {}, 132, "email"},
    {7, 133, {}, 133, "desktop"},
    {8, 134, {}, 134, "task-view"},
    {9, 31, {}, 31, "copy"},
    {11, 36, {}, 36, "cut"},
    {10, 32, {}, 32, "paste"},
});

// The DPI functions show the description stored when they were chosen.
constexpr std::array kDpiChoices = std::to_array<FunctionChoice>({
    {3, 142, {}, 0, "cycle"},
    {1, 0, "DPI +", 0, "up"},
    {2, 0, "DPI -", 0, "down"},
});

// A value may be known without a display text, as 2 is; DescribeAssignment then shows the
// description saved with the row.
constexpr std::array kDeviceChoices = std::to_array<FunctionChoice>({
    {1, 151, {}, 151, "profile-cycle"},
    {2, 181, {}, 0, "sniper"},
    {3, 0, {}, 152, "lighting-toggle", false},
    {4, 0, {}, 153, "lighting-cycle", false},
    {5, 0, {}, 154, "rate-cycle", false},
    {6, 0, {}, 155, "battery-check", false},
});

struct TypeName {
    int type;
    std::string_view name;
};
// The words before the colon in the command form. The parser and ButtonFunctionText both read them
// here, so the two directions agree.
constexpr std::array kGroupNames = std::to_array<TypeName>({
    {kMouseAction, "mouse"},
    {kMediaKey, "media"},
    {kSystemShortcut, "system"},
    {kDpiAction, "dpi"},
    {kDeviceFunction, "device"},
});

std::string Format(const char* format, const std::string& a) {
    // The first call only measures, the second writes. "%s Copy" with "A" gives 6, and the size +
    // 1 lets snprintf put its terminator where the string keeps its own. A failed measurement
    // gives an empty string.
    const int n = std::snprintf(nullptr, 0, format, a.c_str());
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, a.c_str());
    return out;
}

// For one language, the words that macro names made in the other languages begin or end with. A
// row leaves out its own language's words, so a name already in that language is not changed.
struct MacroWords {
    int language;
    std::array<std::string_view, 4> prefixes;
    std::array<std::string_view, 3> suffixes;
    const char* format;
};

constexpr std::array kMacroWords = std::to_array<MacroWords>({
    {2052,
     {"Custom", "自定義", "カスタム", "Пользоват"},
     {"Copy", "複製", "Копировать"},
     "%s 复制"},
    {1033,
     {"自定义", "自定義", "カスタム", "Пользоват"},
     {"复制", "複製", "Копировать"},
     "%s Copy"},
    {1028,
     {"自定义", "Custom", "カスタム", "Пользоват"},
     {"复制", "Copy", "Копировать"},
     "%s 複製"},
    {1041, {"自定义", "Custom", "自定義", "Пользоват"}, {"复制", "Copy", "Копировать"}, "%s 複製"},
    {1049, {"自定义", "Custom", "自定義", "カスタム"}, {"复制", "Copy", {}}, "%s Копировать"},
});

std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "5x" stops before the end and is refused, as are an empty
    // text, a leading space or plus sign, and a value that does not fit an int. A minus sign is
    // accepted, so callers check the range.
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

bool InRange(int v, int low, int high) {
    return v >= low && v <= high;
}

}  // namespace

std::span<const FunctionChoice> FunctionChoices(int type) {
    switch (type) {
        case kMouseAction:
            return kMouseChoices;
        case kMediaKey:
            return kMediaChoices;
        case kSystemShortcut:
            return kSystemChoices;
        case kDpiAction:
            return kDpiChoices;
        case kDeviceFunction:
            return kDeviceChoices;
        default:
            // A type without a table gives an empty span, so both searches below end in nullptr
            // instead of needing a check of the type. The other spans point at constants and stay
            // valid for the whole run.
            return {};
    }
}

const FunctionChoice* FindFunctionChoice(int type, int value) {
    for (const FunctionChoice& choice : FunctionChoices(type)) {
        if (choice.value == value) {
            return &choice;
        }
    }
    return nullptr;
}

const FunctionChoice* FindFunctionChoiceByName(int type, std::string_view cliName) {
    for (const FunctionChoice& choice : FunctionChoices(type)) {
        if (choice.cliName == cliName) {
            return &choice;
        }
    }
    return nullptr;
}

std::string ChoiceCaption(const FunctionChoice& choice) {
    // A text number of 0 means the caption is the literal, as with "DPI +", which reads the same
    // in every language.
    if (choice.captionText != 0) {
        return FeatureText(choice.captionText);
    }
    return std::string(choice.captionLiteral);
}

std::string DescribeAssignment(const store::ButtonAssignment& row) {
    switch (row.macro_type) {
        case kMouseAction:
        case kMediaKey:
        case kSystemShortcut:
        case kDeviceFunction:
            // Looked up anew on each call, so the text follows the current language rather than
            // the one in use when the row was saved. An unknown value, or one with display text 0,
            // falls back to the saved description.
            if (const FunctionChoice* c = FindFunctionChoice(row.macro_type, row.macro_value);
                c != nullptr && c->displayText != 0) {
                return FeatureText(c->displayText);
            }
            return row.macro_desc;
        case kNumericFunction:
            return GetLanText(161);
        case kDeviceFunctionNone:
            return GetLanText(139);
        case kMacroBinding:
            return LocaliseMacroName(row.macro_desc, CurrentLanguage());
        default:
            return row.macro_desc;
    }
}

// Swaps at most one foreign prefix and one foreign suffix for the current wording; other text, and
// any text in a language without a row in kMacroWords, comes back as it was. The new prefix comes
// from GetLanText, which is not given `language`, so callers should pass the current one as
// DescribeAssignment does.
std::string LocaliseMacroName(std::string_view text, int language) {
    const MacroWords* words = nullptr;
    for (const MacroWords& w : kMacroWords) {
        if (w.language == language) {
            words = &w;
        }
    }
    std::string out(text);
    if (words == nullptr) {
        return out;
    }
    for (std::string_view prefix : words->prefixes) {
        // The empty test matters because every string starts and ends with an empty one; the
        // unused third suffix of language 1049 would otherwise match each name.
        if (!prefix.empty() && out.starts_with(prefix)) {
            out = GetLanText(351) + out.substr(prefix.size());
            break;
        }
    }
    for (std::string_view suffix : words->suffixes) {
        if (!suffix.empty() && out.ends_with(suffix)) {
            // For language 1033, "M1复制" is cut to "M1" and becomes "M1 Copy".
            out = Format(words->format, out.substr(0, out.find(suffix)));
            break;
        }
    }
    return out;
}

// Gives nothing when the function can be stored and the reason when it cannot.
std::optional<std::string> ValidateButtonFunction(const store::SettingsDatabase& db,
                                                  const ButtonFunction& f) {
    switch (f.type) {
        case kMouseAction:
        case kMediaKey:
        case kSystemShortcut:
        case kDpiAction:
        case kDeviceFunction: {
            const FunctionChoice* c = FindFunctionChoice(f.type, f.value);
            // These types carry a single value, so a second one other than 0 is refused along with
            // unknown values and those not offered.
            if (c == nullptr || !c->offered || f.value2 != 0) {
                return "no such function value " + std::to_string(f.value) + " for type " +
                       std::to_string(f.type);
            }
            return std::nullopt;
        }
        case kKeyCombination:
            // Usage 0 with modifiers 0 passes here; AssignButtonFunction deals with that empty
            // combination itself.
            if (!InRange(f.value, 0, 0xFF) || !InRange(f.value2, 0, 0xFF)) {
                return std::string("key usage and modifiers must be 0-255");
            }
            return std::nullopt;
        case kMacroBinding: {
            store::Macro macro;
            // The macro must exist at this moment, since its name is copied into the row by
            // AssignmentDescription.
            if (f.value <= 0 || !db.GetMacro(f.value, macro)) {
                return "no macro with id " + std::to_string(f.value);
            }
            return std::nullopt;
        }
        case kNumericFunction:
            if (!InRange(f.value, kNumericLowerMin, kNumericMax) ||
                !InRange(f.value2, kNumericUpperMin, kNumericMax)) {
                return std::string("rapid fire needs an interval of 5-255 and shots of 0-255");
            }
            return std::nullopt;
        case kDeviceFunctionNone:
            if (f.value != 1 || f.value2 != 0) {
                return std::string("the disable function has the value 1");
            }
            return std::nullopt;
        default:
            return "unknown function type " + std::to_string(f.type);
    }
}

// The text saved in the row's macro_desc. It is fixed at the time of assignment: a key
// combination, DPI function or macro is later shown from this copy, the macro after
// LocaliseMacroName, so renaming a macro does not by itself change it.
std::string AssignmentDescription(const store::SettingsDatabase& db, const ButtonFunction& f) {
    switch (f.type) {
        case kKeyCombination:
            return DescribeKeyCombo(f.value2, f.keyCombo.virtualKey != 0
                                                  ? KeyNameOf(f.keyCombo.virtualKey)
                                                  : std::string());
        case kMacroBinding: {
            store::Macro macro;
            return db.GetMacro(f.value, macro) ? macro.name : std::string();
        }
        case kNumericFunction:
            return GetLanText(182);
        case kDeviceFunctionNone:
            return GetLanText(139);
        default:
            if (const FunctionChoice* c = FindFunctionChoice(f.type, f.value)) {
                return ChoiceCaption(*c);
            }
            return {};
    }
}

// The checks run before anything is saved, so a refused or invalid function leaves the old row in
// place. `handOver` may be null; it is filled in only for a macro.
FeatureChange AssignButtonFunction(store::SettingsDatabase& db, int profile, int buttonCode,
                                   const ButtonFunction& function, MacroHandOver* handOver) {
    if (buttonCode == kProtectedButtonCode) {
        FeatureChange refused{ChangeStatus::kRefused, Task::kNone,
                              "button code 0 always keeps its function", 177, 175};
        return refused;
    }
    if (buttonCode < 0) {
        return FeatureChange::Invalid("no button code " + std::to_string(buttonCode));
    }
    if (auto error = ValidateButtonFunction(db, function)) {
        return FeatureChange::Invalid(*error);
    }
    // An empty key combination is not an error: nothing is saved, the button keeps its function,
    // and Task::kNone means no write to the mouse.
    if (function.type == kKeyCombination && function.value == 0 && function.value2 == 0) {
        return {ChangeStatus::kNothingStored, Task::kNone, {}, 0, 0};
    }
    store::ButtonAssignment row;
    row.profile = profile;
    row.fn_layer = 0;
    row.key_code = buttonCode;
    row.macro_type = function.type;
    row.macro_value = function.value;
    row.macro_value2 = function.value2;
    row.macro_desc = AssignmentDescription(db, function);
    const int id = db.SaveButtonAssignment(row);
    if (function.type == kMacroBinding && handOver != nullptr) {
        handOver->pending = true;
        handOver->buttonCode = buttonCode;
    }
    // The write goes out even when the store took no row: the mouse then
    // gets the table as the store holds it.
    FeatureChange change = FeatureChange::Stored(Task::kWriteButtons);
    // Only the status and the error text change here; the task stays kWriteButtons.
    if (id <= 0) {
        change.status = ChangeStatus::kStoreFailed;
        change.error = "the settings store did not take the button row";
    }
    return change;
}

FeatureChange ResetButton(store::SettingsDatabase& db, int profile, int buttonCode) {
    store::ButtonAssignment row;
    row.profile = profile;
    row.key_code = buttonCode;
    row.macro_type = kMouseAction;
    // A removal gives no id: whether the row went is read back below.
    static_cast<void>(db.SaveButtonAssignment(row));
    store::ButtonAssignment left;
    // A row that can still be read means the removal failed. Either way the task is kWriteButtons,
    // so the mouse gets the table as the store now holds it.
    if (db.GetButtonAssignment(profile, buttonCode, left)) {
        FeatureChange failed = FeatureChange::StoreFailed("the button row could not be removed");
        failed.task = Task::kWriteButtons;
        return failed;
    }
    return {ChangeStatus::kNothingStored, Task::kWriteButtons, {}, 0, 0};
}

FeatureChange ResetAllButtons(store::SettingsDatabase& db, int profile) {
    if (!db.DeleteButtonAssignments(profile)) {
        FeatureChange failed = FeatureChange::StoreFailed("the button rows could not be removed");
        failed.task = Task::kWriteButtons;
        return failed;
    }
    // kNothingStored fits because no row was added, yet the mouse still holds the old functions
    // and needs the write.
    return {ChangeStatus::kNothingStored, Task::kWriteButtons, {}, 0, 0};
}

NumericEntry ClampNumericEntry(std::string_view text, int low, int high) {
    const int parsed = store::ConfigTextToInt(text);
    NumericEntry entry;
    // With limits 5 and 255, "300" becomes 255 and "abc", read as 0, becomes 5; both set rewrite,
    // while "20" stays 20 and does not. `low` must not be above `high`.
    entry.value = parsed < low ? low : (parsed > high ? high : parsed);
    entry.rewrite = entry.value != parsed;
    return entry;
}

std::vector<ButtonListEntry> DescribeButtons(const store::SettingsDatabase& db, int profile,
                                             std::span<const ButtonRecord> buttons) {
    std::vector<ButtonListEntry> list;
    list.reserve(buttons.size());
    // The entries first get each button's own description; the stored rows then replace it where
    // there is one. The result keeps the order and the number of `buttons`.
    for (const ButtonRecord& b : buttons) {
        ButtonListEntry entry;
        entry.code = b.code;
        entry.name = b.DisplayName();
        entry.description = b.FunctionDescription();
        list.push_back(std::move(entry));
    }
    std::vector<store::ButtonAssignment> rows;
    db.LoadButtonAssignments(profile, rows);
    for (const store::ButtonAssignment& row : rows) {
        if (row.fn_layer != 0) {
            continue;
        }
        for (ButtonListEntry& entry : list) {
            // A row whose code is not among the buttons is passed over. Should two rows name the
            // same code, the later one in load order stays.
            if (entry.code == row.key_code) {
                entry.description = DescribeAssignment(row);
                entry.assignment = row;
            }
        }
    }
    return list;
}

// Reads "default", "disable" or "group:rest", split at the first colon. "mouse:left" gives type
// kMouseAction with value 1. Without a database it cannot tell whether a macro exists;
// AssignButtonFunction finds that out later. `error` may be null.
std::optional<ParsedButtonFunction> ParseButtonFunctionText(std::string_view text,
                                                            std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ParsedButtonFunction> {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return std::nullopt;
    };
    ParsedButtonFunction parsed;
    if (text == "default") {
        parsed.restoreDefault = true;
        return parsed;
    }
    if (text == "disable") {
        parsed.function = {kDeviceFunctionNone, 1, 0, {}};
        return parsed;
    }
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return fail("unknown function '" + std::string(text) +
                    "' (use group:name, disable or default)");
    }
    const std::string_view group = text.substr(0, colon);
    const std::string_view rest = text.substr(colon + 1);
    for (const TypeName& g : kGroupNames) {
        if (g.name != group) {
            continue;
        }
        const FunctionChoice* c = FindFunctionChoiceByName(g.type, rest);
        // A name that is known but not offered is answered like an unknown one, and the names
        // listed in the error leave it out.
        if (c == nullptr || !c->offered) {
            std::string names;
            for (const FunctionChoice& choice : FunctionChoices(g.type)) {
                if (choice.offered) {
                    names += names.empty() ? "" : ", ";
                    names += choice.cliName;
                }
            }
            return fail("unknown " + std::string(group) + " function '" + std::string(rest) +
                        "' (one of: " + names + ")");
        }
        parsed.function = {g.type, c->value, 0, {}};
        return parsed;
    }
    if (group == "key") {
        const std::optional<KeyCombo> combo = ParseKeyCombo(rest);
        if (!combo) {
            return fail("cannot read the key combination '" + std::string(rest) + "'");
        }
        const StoredKeyCombo stored = ToStoredKeyCombo(*combo);
        // Refused here because AssignButtonFunction would store nothing for it. Modifiers alone
        // are enough to pass.
        if (stored.usage == 0 && stored.modifiers == 0) {
            return fail("the key '" + std::string(rest) + "' has no keyboard usage");
        }
        parsed.function = {kKeyCombination, stored.usage, stored.modifiers, *combo};
        return parsed;
    }
    if (group == "macro") {
        const std::optional<int> id = ParseNumber(rest);
        if (!id || *id <= 0) {
            return fail("a macro is named by its id, a positive number");
        }
        parsed.function = {kMacroBinding, *id, 0, {}};
        return parsed;
    }
    if (group == "numeric") {
        const auto comma = rest.find(',');
        // Without a comma substr takes the whole rest, so "numeric:20" means interval 20 and 1
        // shot, while "numeric:20,3" sets both. "numeric:20," is refused, as the text after the
        // comma is empty.
        const std::optional<int> interval = ParseNumber(rest.substr(0, comma));
        const std::optional<int> shots = comma == std::string_view::npos
                                             ? std::optional<int>(1)
                                             : ParseNumber(rest.substr(comma + 1));
        if (!interval || !shots || !InRange(*interval, kNumericLowerMin, kNumericMax) ||
            !InRange(*shots, kNumericUpperMin, kNumericMax)) {
            return fail("numeric takes <interval 5-255>[,<shots 0-255>]");
        }
        parsed.function = {kNumericFunction, *interval, *shots, {}};
        return parsed;
    }
    return fail("unknown function group '" + std::string(group) + "'");
}

// Writes a stored row in the form ParseButtonFunctionText reads. Rows that form cannot express
// still get a text, but one the parser does not take back: a value missing from its table is shown
// as its number, as in "mouse:42".
std::string ButtonFunctionText(const store::ButtonAssignment& row) {
    for (const TypeName& g : kGroupNames) {
        if (g.type == row.macro_type) {
            const FunctionChoice* c = FindFunctionChoice(row.macro_type, row.macro_value);
            return std::string(g.name) + ":" +
                   (c != nullptr ? std::string(c->cliName) : std::to_string(row.macro_value));
        }
    }
    switch (row.macro_type) {
        case kKeyCombination: {
            const KeyCombo combo{VirtualKeyForUsage(row.macro_value), row.macro_value2};
            std::string text = FormatKeyCombo(combo);
            // A usage without a virtual key would vanish from the text, so its number is added:
            // "key:usage 200" alone, or after "+" when modifiers are shown.
            if (combo.virtualKey == 0 && row.macro_value != 0) {
                text += (text.empty() ? "usage " : "+usage ") + std::to_string(row.macro_value);
            }
            return "key:" + text;
        }
        case kMacroBinding:
            return "macro:" + std::to_string(row.macro_value);
        case kNumericFunction:
            return "numeric:" + std::to_string(row.macro_value) + "," +
                   std::to_string(row.macro_value2);
        case kDeviceFunctionNone:
            return "disable";
        default:
            // A row of an unknown type is still shown, for instance as "type 99:3", so a listing
            // does not hide it.
            return "type " + std::to_string(row.macro_type) + ":" + std::to_string(row.macro_value);
    }
}

}  // namespace pointrix::features
