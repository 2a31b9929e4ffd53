/*
 * Connects the focus watcher to the profile switcher. Update decides from the option and the rules
 * whether to follow, and starts the watcher when needed; Readable then passes focus changes to
 * switcher_, and Tick carries out a switch once it is due. following_ gates both steps and also
 * the rules the switcher sees.
 */
#include "features/panels/settings_page/app_profile_follower.h"

#include <algorithm>
#include <vector>

#include "features/app_profile_rules.h"
#include "platform/settings_store.h"
#include "store/settings_database.h"

namespace pointrix::ui {

namespace {

// Both references are kept in the callbacks, so window and the flag must outlive the switcher.
// Rules are loaded afresh at each request, so edits need no notice here; while not following the
// list is empty.
features::AppProfileSwitcher::Host HostFor(MainWindowServices& window, const bool& following) {
    features::AppProfileSwitcher::Host host;
    host.rules = [&window, &following] {
        std::vector<store::AppProfileRule> rules;
        if (following) {
            window.Database().LoadAppProfileRules(rules);
        }
        return rules;
    };
    host.activeProfile = [&window] { return window.ActiveProfile(); };
    host.switchTo = [&window](int profile) { return window.SwitchProfile(profile); };
    return host;
}

}  // namespace

AppProfileFollower::AppProfileFollower(FocusWatcher* watcher, MainWindowServices& window,
                                       int ownPid)
    : watcher_(watcher), window_(window), switcher_(HostFor(window, following_), ownPid) {}

bool AppProfileFollower::Wanted() {
    if (!features::AppProfileSwitchingOn(window_.Settings())) {
        return false;
    }
    std::vector<store::AppProfileRule> rules;
    window_.Database().LoadAppProfileRules(rules);
    return std::any_of(rules.begin(), rules.end(), [](const auto& r) { return r.enabled; });
}

bool AppProfileFollower::EnsureStarted() {
    // Readable clears started_ when the display is lost, so a later call tries Start again.
    if (started_) {
        return true;
    }
    if (watcher_ == nullptr) {
        unavailable_ = "no way to follow the window in front was built in";
        return false;
    }
    std::string why;
    if (!watcher_->Start(&why)) {
        unavailable_ = why;
        return false;
    }
    unavailable_.clear();
    started_ = true;
    // Events are read even while nothing is wanted, so none pile up.
    fdWatch_ = DUI::WatchReadable(watcher_->EventFd(), [this] { Readable(); });
    return true;
}

void AppProfileFollower::Update() {
    const bool wanted = Wanted();
    if (wanted && !EnsureStarted()) {
        following_ = false;
        window_.AppProfilesChanged();
        return;
    }
    // The watcher keeps running; just the reason text and the switcher's pending state are
    // dropped.
    if (!wanted) {
        unavailable_.clear();
        switcher_.Reset();
    }
    following_ = wanted;
    window_.AppProfilesChanged();
}

void AppProfileFollower::ModelChanged() {
    switcher_.Reset();
    Update();
}

void AppProfileFollower::Readable() {
    // Changes are taken even while not following, and then discarded.
    for (const auto& change : watcher_->TakeChanges()) {
        if (following_) {
            switcher_.FocusChanged(change, features::AppProfileSwitcher::Clock::now());
        }
    }
    window_.UpdateDialogTimer();
    if (watcher_->EventFd() < 0) {
        // The display went away: nothing more to follow.
        fdWatch_.reset();
        started_ = false;
        following_ = false;
        unavailable_ = "the connection to the X11 display was lost";
    }
}

void AppProfileFollower::Tick() {
    if (!following_ || !switcher_.Due()) {
        return;
    }
    if (const auto made = switcher_.RunDue(features::AppProfileSwitcher::Clock::now());
        made && made->done) {
        window_.AppProfileSwitched(*made);
    }
}

// Starts the watcher even with switching off, so the window in front can be read before a first
// rule exists.
std::optional<FocusedWindow> AppProfileFollower::Current() {
    if (!EnsureStarted()) {
        return std::nullopt;
    }
    return watcher_->Current();
}

}  // namespace pointrix::ui
