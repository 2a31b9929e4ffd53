// The buttons page: the mouse's buttons as a list and on its picture, the
// function groups, and the key and rapid-fire entry panels.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/device_description.h"
#include "device/task_codes.h"
#include "store/records.h"
#include "ui/main_window/feature_pages.h"

namespace DUI {
class MouseCtrl;
class MouseKeyCtrl;
class MComboBox2;
class MButton2;
class MEdit;
}  // namespace DUI

namespace pointrix::ui {

class KeyCaptureService;

class ButtonPanel final : public ButtonPage {
  public:
    // Control ids of the page and its entry panels.
    enum Id : int {
        kIdCaption = 64,
        kIdBackdrop = 65,
        kIdListCaption = 66,
        kIdResetAll = 67,
        kIdList = 68,
        kIdButtonName = 70,
        kIdResetButton = 71,
        kIdKeyEntryLabel = 84,
        kIdKeyEntryOpen = 85,
        kIdNumericLabel = 86,
        kIdNumericOpen = 87,
        kIdDisableLabel = 88,
        kIdDisable = 89,
        kIdKeyBackdrop = 90,
        kIdKeyClose = 91,
        kIdKeyTitle = 92,
        kIdKeyEdit = 93,
        kIdCtrl = 94,
        kIdWin = 95,
        kIdAlt = 96,
        kIdShift = 97,
        kIdKeyApply = 98,
        kIdNumericBackdrop = 99,
        kIdNumericTitle = 100,
        kIdUpperLabel = 101,
        kIdUpperEdit = 102,
        kIdLowerLabel = 103,
        kIdNumericNote = 104,
        kIdLowerEdit = 105,
        kIdNumericApply = 106,
        kIdNumericClose = 107,
        kIdPicture = 108,
    };

    explicit ButtonPanel(KeyCaptureService& keys);
    ~ButtonPanel() override;

    void Create(DUI::MTabLayout& page, MainWindowServices& window) override;
    void CreateEntryArea(DUI::CArea& area) override;
    void Layout(const DUI::Rect& page, double scale) override;
    int OnControl(int id, int event, std::intptr_t param) override;
    void RefreshTexts() override;
    void Reload(int profile) override;
    void DeviceChanged(const CurrentDevice& device) override;

    // The macros the macro group offers, again (the macro page calls this
    // whenever it rebuilds its list).
    void FillMacroChoices();
    void RefreshKeyPanel();

    // State, for tests.
    int SelectedButton() const { return selectedCode_; }
    int CapturedKey() const { return capturedKey_; }
    const std::string& CapturedName() const { return capturedName_; }
    bool KeyEntryShown() const;
    bool NumericEntryShown() const;
    DUI::MComboBox2* GroupCombo(int type) const;

  private:
    struct Group {
        int labelId;
        int comboId;
        int labelText;
        int type;
        DUI::MControl* label = nullptr;
        DUI::MComboBox2* combo = nullptr;
    };

    void FillGroupChoices();
    void ShowButtons(const std::vector<ButtonRecord>& buttons);
    void ShowPlaceholderButtons();
    void ShowKeyAssignment();
    void SelectKeyFromList(int index);
    void SelectKeyFromPicture();
    void AssignFromGroup(Group& group);
    void OpenKeyEntry();
    void ApplyKeyCombination();
    void OpenNumericEntry();
    void ApplyNumericFunction();
    void AssignDeviceFunctionNone();
    void ResetKey();
    void ResetAllKeys();
    void KeyFieldFocused();
    void KeyFieldLeft();
    void ClampNumberEdit(DUI::MEdit* edit, int low);

    bool RefuseProtected();
    void Queue(device::Task task);
    void ShowKeyEntry(bool shown);
    void ShowNumericEntry(bool shown);
    void ShowFunctionArea(bool shown);
    void UpdateEntryArea();
    void SetListDescription(int code, const std::string& text);
    std::string DefaultDescription(int code) const;
    int Profile() const;

    KeyCaptureService& keys_;
    MainWindowServices* window_ = nullptr;
    DUI::MTabLayout* page_ = nullptr;
    DUI::CArea* area_ = nullptr;
    std::vector<Group> groups_;
    DUI::MouseKeyCtrl* list_ = nullptr;
    DUI::MouseCtrl* picture_ = nullptr;
    DUI::MButton2* disable_ = nullptr;
    DUI::MEdit* keyEdit_ = nullptr;
    DUI::MEdit* upperEdit_ = nullptr;
    DUI::MEdit* lowerEdit_ = nullptr;
    std::array<DUI::MButton2*, 4> modifiers_{};  // Ctrl, Win, Alt, Shift
    std::vector<DUI::MControl*> functionArea_;
    std::vector<DUI::MControl*> keyEntry_;
    std::vector<DUI::MControl*> numericEntry_;

    // The default description of each button code of the model shown.
    std::vector<std::pair<int, int>> defaultTexts_;  // code, text number
    std::vector<ButtonRecord> shownButtons_;         // empty: the placeholders
    int selectedCode_ = 0;
    int capturedKey_ = 0;
    std::string capturedName_;
    int profile_ = 0;
    bool functionShown_ = true;
    DUI::Rect pageRect_;
    double scale_ = 1.0;
};

std::unique_ptr<ButtonPanel> MakeButtonPage(KeyCaptureService& keys);

}  // namespace pointrix::ui
