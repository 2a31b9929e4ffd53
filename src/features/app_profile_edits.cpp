/*
 * Checks and stores changes to the rules that tie a program or window class to a profile. The
 * checks come before the write, and the outcome comes back as a FeatureChange: invalid for an
 * unknown rule or profile, refused with a window text for a bad or duplicate name, a store failure
 * when the write did not go through. A stored change carries Task::kNone, so it asks for nothing
 * to be sent to the mouse.
 */
#include "features/app_profile_edits.h"

#include <string>
#include <vector>

#include "features/app_profile_rules.h"
#include "store/settings_database.h"

namespace pointrix::features {

namespace {

// The window's texts for the refusals it shows in its status line.
constexpr int kTextStoreFailed = 771;
constexpr int kTextDuplicate = 773;
constexpr int kTextNotAName = 774;

FeatureChange WithText(FeatureChange change, int text) {
    change.messageText = text;
    return change;
}

FeatureChange Refused(std::string why, int text) {
    return WithText({ChangeStatus::kRefused, Task::kNone, std::move(why), 0, 0}, text);
}

// Zero and negative ids are turned down without asking the store; the name read here serves only
// as a test that the profile exists.
bool HasProfile(const store::SettingsDatabase& db, int profile) {
    std::string name;
    return profile > 0 && db.GetProfileName(profile, name);
}

bool HasRule(const store::SettingsDatabase& db, int id) {
    std::vector<store::AppProfileRule> rules;
    db.LoadAppProfileRules(rules);
    for (const auto& r : rules) {
        if (r.id == id) {
            return true;
        }
    }
    return false;
}

FeatureChange NoRule(int id) {
    return FeatureChange::Invalid("no rule " + std::to_string(id));
}

// The write of an existing rule.
FeatureChange RuleWrite(const store::SettingsDatabase& db, int id, bool written) {
    if (written) {
        return FeatureChange::Stored(Task::kNone);
    }
    // A failed write is looked at again: if the rule is no longer there, the answer is the same as
    // for an unknown id, and only a rule still listed is reported as a store failure.
    if (!HasRule(db, id)) {
        return NoRule(id);
    }
    return WithText(FeatureChange::StoreFailed("the store did not take the change of rule " +
                                               std::to_string(id)),
                    kTextStoreFailed);
}

// "'<text>'", appended piece by piece: "'" + std::string(text) prepends to a temporary, which
// trips GCC 12's false -Wrestrict in an optimised build.
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted.append(text).append("'");
    return quoted;
}

}  // namespace

AppProfileRuleAdded AddAppProfileRule(store::SettingsDatabase& db, std::string_view program,
                                      std::string_view windowClass, int profile) {
    store::AppProfileRule rule;
    rule.profile = profile;
    // With both names empty this branch is still taken, so CleanProgramName turns the empty
    // program down and no rule without a name is stored. With a class alone it is skipped and the
    // program stays empty.
    if (!program.empty() || windowClass.empty()) {
        const auto name = CleanProgramName(program);
        if (!name) {
            return {Refused(Quoted(program) +
                                " is not a program name (the file name alone, no folder, one "
                                "line)",
                            kTextNotAName)};
        }
        rule.program = *name;
    }
    if (!windowClass.empty()) {
        const auto name = CleanProgramName(windowClass);
        if (!name) {
            return {Refused(Quoted(windowClass) + " is not a window class (one line, no slashes)",
                            kTextNotAName)};
        }
        rule.windowClass = *name;
    }
    if (!HasProfile(db, profile)) {
        return {FeatureChange::Invalid("no profile " + std::to_string(profile))};
    }
    std::vector<store::AppProfileRule> rules;
    db.LoadAppProfileRules(rules);
    for (const auto& r : rules) {
        // Both parts must be equal, letter case included, after trimming: a rule for "a.exe" alone
        // and one for "a.exe" with a class can stand side by side. The enabled flag plays no part.
        if (r.program == rule.program && r.windowClass == rule.windowClass) {
            return {Refused("rule " + std::to_string(r.id) + " already names " +
                                (rule.program.empty() ? "the class " + rule.windowClass
                                                      : rule.program) +
                                " (remove it first)",
                            kTextDuplicate),
                    r.id};
        }
    }
    // The store answers with the new rule's id; 0 means no row was added.
    const int id = db.AddAppProfileRule(rule);
    if (id == 0) {
        return {WithText(FeatureChange::StoreFailed("the store did not take the rule"),
                         kTextStoreFailed)};
    }
    return {FeatureChange::Stored(Task::kNone), id};
}

FeatureChange RemoveAppProfileRule(store::SettingsDatabase& db, int id) {
    if (!HasRule(db, id)) {
        return NoRule(id);
    }
    // The store write runs while the arguments are built; RuleWrite only turns its result into an
    // answer.
    return RuleWrite(db, id, db.RemoveAppProfileRule(id));
}

FeatureChange EnableAppProfileRule(store::SettingsDatabase& db, int id, bool enabled) {
    if (!HasRule(db, id)) {
        return NoRule(id);
    }
    return RuleWrite(db, id, db.SetAppProfileRuleEnabled(id, enabled));
}

FeatureChange SetAppProfileRuleProfile(store::SettingsDatabase& db, int id, int profile) {
    if (!HasRule(db, id)) {
        return NoRule(id);
    }
    if (!HasProfile(db, profile)) {
        return FeatureChange::Invalid("no profile " + std::to_string(profile));
    }
    return RuleWrite(db, id, db.SetAppProfileRuleProfile(id, profile));
}

}  // namespace pointrix::features
