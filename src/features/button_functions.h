#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_description.h"
#include "feature_change.h"
#include "key_combo.h"
#include "store/records.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

// The kind of function in macro_type of a button row.
enum ButtonFunctionType : int {
    kMouseAction = 1,
    kKeyCombination = 2,
    kMediaKey = 3,
    kMacroBinding = 4,
    kDpiAction = 5,
    kDeviceFunction = 6,
    kNumericFunction = 7,
    kSystemShortcut = 8,
    kDeviceFunctionNone = 9,
};

// One selectable value of a function group, in drop-down order.
struct FunctionChoice {
    int value = 0;
    int captionText = 0;              // text number of the drop-down caption; 0: the literal
    std::string_view captionLiteral;  // "DPI +", "DPI -"
    int displayText = 0;              // text the button list shows; 0: the stored description
    std::string_view cliName;         // the name pointrixctl takes after "<group>:"
    bool offered = true;              // false: known to the display only
};

// The choices of the drop-down groups 1 (mouse), 2 (media), 4 (system),
// 5 (DPI) and 6 (device), in the order the drop-downs show them.
std::span<const FunctionChoice> FunctionChoices(int type);
const FunctionChoice* FindFunctionChoice(int type, int value);
const FunctionChoice* FindFunctionChoiceByName(int type, std::string_view cliName);
// The caption of a choice in the current language.
std::string ChoiceCaption(const FunctionChoice& choice);

// The button code whose function no assignment may change.
inline constexpr int kProtectedButtonCode = 0;

// The text the button list shows for a stored row, in the current language.
std::string DescribeAssignment(const store::ButtonAssignment& row);
// Default macro names and copy suffixes of other languages in the words of
// `language` (only the languages that name such words; others unchanged).
std::string LocaliseMacroName(std::string_view text, int language);

// A macro whose bytes must reach the mouse before the next button map: set
// by a macro binding, consumed by the write of the button map.
struct MacroHandOver {
    bool pending = false;
    int buttonCode = -1;
};

// The function a button is given, as the panel or the command line names it.
struct ButtonFunction {
    int type = 0;
    int value = 0;
    int value2 = 0;
    KeyCombo keyCombo;  // kKeyCombination: the key as captured, for its description
};

// Checks the function's values against its type (the values the panel can
// produce, and an existing macro for a binding); the error names the fault.
std::optional<std::string> ValidateButtonFunction(const store::SettingsDatabase& db,
                                                  const ButtonFunction& function);

// The description stored with the row when the function is chosen.
std::string AssignmentDescription(const store::SettingsDatabase& db,
                                  const ButtonFunction& function);

// Stores the function of one button of a profile (layer 0). Button code 0
// is refused (title text 177, text 175). A key combination without key and
// modifiers stores and queues nothing. A macro binding marks the hand-over.
FeatureChange AssignButtonFunction(store::SettingsDatabase& db, int profile, int buttonCode,
                                   const ButtonFunction& function,
                                   MacroHandOver* handOver = nullptr);

// Back to the default function: the row is deleted (code 0 included).
FeatureChange ResetButton(store::SettingsDatabase& db, int profile, int buttonCode);
// Every row of the profile, all layers.
FeatureChange ResetAllButtons(store::SettingsDatabase& db, int profile);

// A number edit of the numeric function: leading digits (0 when none),
// limited to [low, high]; `rewrite` when the shown text must change.
struct NumericEntry {
    int value = 0;
    bool rewrite = false;
};
NumericEntry ClampNumericEntry(std::string_view text, int low, int high);
inline constexpr int kNumericLowerMin = 5;
inline constexpr int kNumericUpperMin = 0;
inline constexpr int kNumericMax = 255;

// One line of the button list.
struct ButtonListEntry {
    int code = 0;
    std::string name;
    std::string description;
    std::optional<store::ButtonAssignment> assignment;  // none: the default function
};
// The buttons of the model with the description of each: the default's
// text, replaced by DescribeAssignment for a row of layer 0.
std::vector<ButtonListEntry> DescribeButtons(const store::SettingsDatabase& db, int profile,
                                             std::span<const ButtonRecord> buttons);

// "mouse:left", "key:ctrl+shift+F5", "media:mute", "system:calculator",
// "numeric:<interval>[,<shots>]", "macro:<id>", "dpi:up", "device:sniper",
// "disable", "default" (the row removed). Nullopt plus an error otherwise.
struct ParsedButtonFunction {
    bool restoreDefault = false;
    ButtonFunction function;
};
std::optional<ParsedButtonFunction> ParseButtonFunctionText(std::string_view text,
                                                            std::string* error);
// The "group:name" text of a stored row ("key:Ctrl+A", "macro:3" ...).
std::string ButtonFunctionText(const store::ButtonAssignment& row);

}  // namespace pointrix::features
