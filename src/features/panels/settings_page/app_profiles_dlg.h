// The programs that choose the selected model's profile: the rules with
// their profile and state, adding the program in front (after a countdown
// that leaves time to bring it there) or one by name, and the global option.
#pragma once

#include <cstdint>
#include <string>

#include "ui/dui/window.h"

namespace pointrix {
class SettingsStore;
namespace store {
class SettingsDatabase;
}
}  // namespace pointrix

namespace pointrix::ui {

class AppProfileFollower;

class AppProfilesDlg : public DUI::MDialog {
  public:
    enum Id : int {
        kArea = 40,
        kSwitching = 41,
        kStatus = 42,
        kList = 43,
        kProfile = 44,
        kEnabled = 45,
        kDelete = 46,
        kName = 47,
        kAddName = 48,
        kAddFront = 49,
        kClose = 50,
        kProfileLabel = 51,
    };
    static constexpr int kCountdownTimer = 1;
    static constexpr int kCountdownSeconds = 3;

    AppProfilesDlg(store::SettingsDatabase& db, SettingsStore& settings,
                   AppProfileFollower& follower);
    // Creates it centred over the owner and runs it modally.
    int Open(DUI::MWindow* owner);

    // What the user sees, for tests: the rows, the status line.
    int RuleCount() const;
    std::string RowText(int row) const;
    std::string StatusText() const;
    // The countdown's last step: takes the window in front now.
    void AddProgramInFront();
    bool AddByName(const std::string& name);

  protected:
    void InitUI() override;
    void UISize(const DUI::Rect& client) override;
    void OnInitDialog() override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void OnTimer(int id) override;

  private:
    void Fill(int selectId);
    void ShowSelection();
    void ShowStatus(const std::string& problem = {});
    int SelectedRule() const;
    int ChosenProfile() const;
    bool Add(const std::string& program, const std::string& windowClass);
    void StartCountdown();

    store::SettingsDatabase& db_;
    SettingsStore& settings_;
    AppProfileFollower& follower_;
    int countdown_ = 0;
};

}  // namespace pointrix::ui
