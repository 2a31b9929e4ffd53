#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/focus_watcher.h"
#include "store/records.h"

namespace pointrix::features {

// Decides which profile follows the window in front. A change of focus is
// acted on once focus has stayed 300 ms, so a burst of changes makes one
// switch. A window a rule names brings the rule's profile; a window no rule
// names brings back the profile that was active before the first automatic
// switch. Only focus changes act: a profile chosen by hand stays until
// focus next changes.
class AppProfileSwitcher {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSettleTime{300};

    struct Host {
        // The model's rules, read when a decision is made.
        std::function<std::vector<store::AppProfileRule>()> rules;
        std::function<int()> activeProfile;
        // Makes the profile the active one as the profile chooser does; false
        // when it is not a profile of the model.
        std::function<bool(int profile)> switchTo;
    };

    struct Switch {
        int from = 0;
        int to = 0;
        int ruleId = 0;  // 0: the profile from before the automatic switches came back
        bool done = false;
        FocusedWindow window;
    };

    // Windows of the process `ownPid` (the program's own) are passed over:
    // looking at the window must not change what it shows.
    explicit AppProfileSwitcher(Host host, int ownPid = 0);

    void FocusChanged(const FocusedWindow& window, Clock::time_point now);
    // When RunDue has something to do; nothing while no change waits.
    std::optional<Clock::time_point> Due() const;
    // Decides for the latest change once it has settled. A switch made or
    // tried is returned; nothing when the profile stays.
    std::optional<Switch> RunDue(Clock::time_point now);
    // Forgets the waiting change and the profile to return to (model
    // changed, switching turned off).
    void Reset();

  private:
    Host host_;
    int ownPid_;
    std::optional<FocusedWindow> waiting_;
    Clock::time_point due_{};
    std::optional<int> returnTo_;
};

}  // namespace pointrix::features
