// The window's side of automatic profile switching: follows the window in
// front while switching is on and the selected model has an enabled rule,
// and switches through the main window as its profile chooser does.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "features/app_profile_switcher.h"
#include "platform/focus_watcher.h"
#include "ui/dui/fd_watch.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

class AppProfileFollower {
  public:
    // `watcher` may be null (no way to follow focus here); `ownPid` is the
    // program's own process, whose windows never switch.
    AppProfileFollower(FocusWatcher* watcher, MainWindowServices& window, int ownPid);

    // After a change of the rules, the option or the model: starts
    // following when there is something to follow.
    void Update();
    // The selected model changed: what was active before belongs to the old one.
    void ModelChanged();
    // The window's dialog timer: a settled focus change is acted on.
    void Tick();
    // A focus change waits to settle: the dialog timer is wanted.
    bool Waiting() const { return following_ && switcher_.Due().has_value(); }

    // Wanted and following.
    bool Following() const { return following_; }
    // Why focus cannot be followed on this desktop; empty while it can or
    // nothing asked for it.
    const std::string& Unavailable() const { return unavailable_; }
    // The window in front now; nothing when focus cannot be followed.
    std::optional<FocusedWindow> Current();

  private:
    bool Wanted();
    bool EnsureStarted();
    void Readable();

    FocusWatcher* watcher_;
    MainWindowServices& window_;
    features::AppProfileSwitcher switcher_;
    std::unique_ptr<DUI::FdWatch> fdWatch_;
    bool started_ = false;
    bool following_ = false;
    std::string unavailable_;
};

}  // namespace pointrix::ui
