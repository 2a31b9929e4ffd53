/*
 * Builds the text about buttons left out of a profile write, and remembers per model and profile
 * which buttons were told last.
 */
#include "left_out_notice.h"

#include <algorithm>

#include "features/profile_settings.h"
#include "macro_library.h"

namespace pointrix::macros {

std::string TooLongForTheMouseText(std::span<const device::OversizedMacroButton> leftOut) {
    std::string text;
    std::vector<int> said;
    for (const device::OversizedMacroButton& button : leftOut) {
        if (std::find(said.begin(), said.end(), button.macroId) != said.end()) {
            continue;
        }
        said.push_back(button.macroId);
        if (!text.empty()) {
            text += '\n';
        }
        text += TooLongForTheMouseText(button.macroId, static_cast<int>(button.entries));
    }
    return text;
}

std::string LeftOutButtonsNotice::Next(const store::SettingsDatabase& db, const std::string& model,
                                       int profile, Write how) {
    std::vector<device::OversizedMacroButton> leftOut;
    device::LoadButtonRows(db, profile, &leftOut);
    const auto key = std::make_pair(model, profile);
    if (leftOut.empty()) {
        // Once all buttons fit, the memory is dropped, so the same list is told again if it
        // returns later.
        told_.erase(key);
        return {};
    }
    const auto found = told_.find(key);
    if (how == Write::kAutomatic && found != told_.end() && found->second == leftOut) {
        return {};
    }
    // Writes by hand are remembered too, so an automatic write that follows with the same list
    // stays quiet.
    told_[key] = leftOut;
    return TooLongForTheMouseText(leftOut);
}

}  // namespace pointrix::macros
