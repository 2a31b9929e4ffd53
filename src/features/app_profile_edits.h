// Changes of the rules that choose a profile by the program in front: the
// checks and the store write the rules window, pointrixctl and the session
// bus share, so a rule is refused or kept the same way whoever asks.
#pragma once

#include <string_view>

#include "features/feature_change.h"

namespace pointrix::store {
class SettingsDatabase;
}

namespace pointrix::features {

struct AppProfileRuleAdded {
    FeatureChange change;  // messageText: the window's text for a refusal
    // The new rule; for a refused duplicate the rule that names it already.
    int id = 0;
};

// A rule for `program` (a file name alone) and/or `windowClass`; a class
// alone when the program is empty. Refused: a name that is not one, a
// profile the model does not have, a rule naming the same program and class.
AppProfileRuleAdded AddAppProfileRule(store::SettingsDatabase& db, std::string_view program,
                                      std::string_view windowClass, int profile);
FeatureChange RemoveAppProfileRule(store::SettingsDatabase& db, int id);
FeatureChange EnableAppProfileRule(store::SettingsDatabase& db, int id, bool enabled);
FeatureChange SetAppProfileRuleProfile(store::SettingsDatabase& db, int id, int profile);

}  // namespace pointrix::features
