/*
 * Holds the latest focus change until it has settled, then picks the profile for it. FocusChanged
 * stores the window and restarts the wait, Due tells the caller when to come back, and RunDue
 * decides and switches through the host.
 */
#include "app_profile_switcher.h"

#include "app_profile_rules.h"

namespace pointrix::features {

AppProfileSwitcher::AppProfileSwitcher(Host host, int ownPid)
    : host_(std::move(host)), ownPid_(ownPid) {}

void AppProfileSwitcher::FocusChanged(const FocusedWindow& window, Clock::time_point now) {
    if (ownPid_ != 0 && window.pid == ownPid_) {
        return;
    }
    waiting_ = window;
    due_ = now + kSettleTime;
}

std::optional<AppProfileSwitcher::Clock::time_point> AppProfileSwitcher::Due() const {
    return waiting_ ? std::optional(due_) : std::nullopt;
}

std::optional<AppProfileSwitcher::Switch> AppProfileSwitcher::RunDue(Clock::time_point now) {
    if (!waiting_ || now < due_) {
        return std::nullopt;
    }
    Switch s;
    s.window = std::move(*waiting_);
    waiting_.reset();
    s.from = host_.activeProfile();
    const auto rule = DecidingRule(host_.rules(), s.window);
    if (rule) {
        // Set only by the first rule in a row: going by rules from profile 1 to 2 and then to 3
        // still returns to 1.
        if (!returnTo_) {
            returnTo_ = s.from;
        }
        s.to = rule->profile;
        s.ruleId = rule->id;
    } else if (returnTo_) {
        s.to = *returnTo_;
        returnTo_.reset();
    } else {
        return std::nullopt;  // no rule held, none holds now
    }
    // Checked after returnTo_ is updated, so a rule for the profile already active is remembered
    // as holding although nothing is switched.
    if (s.to == s.from || s.to <= 0) {
        return std::nullopt;
    }
    s.done = host_.switchTo(s.to);
    return s;
}

void AppProfileSwitcher::Reset() {
    waiting_.reset();
    returnTo_.reset();
}

}  // namespace pointrix::features
