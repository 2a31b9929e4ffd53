// Controls the user types in or chooses with.
#pragma once

#include <string>
#include <vector>

#include "ui/dui/control.h"

namespace DUI {

// Single-line edit. Events: 26 committed (Enter, or left with a changed
// text), 29 finished or focus lost, 30 focus gained.
class MEdit : public MControl {
  public:
    MEdit(ControlHost* host, int id);
    std::string GetEditText() const;
    void SetEditText(const std::string& text) { SetTitle(text); }
    void SetTitle(const std::string& title) override;
    std::string GetTitle() const override { return GetEditText(); }
    // Grey hint shown while the field is empty.
    void SetTipInfo(const std::string& tip);
    const std::string& GetTipInfo() const { return tip_; }
    void SetDigitsOnly(bool digitsOnly);
    bool IsDigitsOnly() const { return digitsOnly_; }
    // false: focusable and selectable, but typing does not change the text.
    void SetTypingAllowed(bool allowed);
    bool IsTypingAllowed() const { return typingAllowed_; }
    void SetMaxLength(int maxChars);  // 0: no limit
    int GetMaxLength() const { return maxLength_; }

  private:
    std::string tip_;
    bool digitsOnly_ = false;
    bool typingAllowed_ = true;
    int maxLength_ = 0;
};

// Drop-down list; each item carries a data value. A user choice gives event 2
// with the item index as parameter.
class MComboBox : public MControl {
  public:
    MComboBox(ControlHost* host, int id);
    int AddItem(const std::string& text, long long data);
    // The selected item's data, -1 when nothing is selected.
    long long GetCurData() const;
    int GetCurSel() const;
    bool SetCurSel(int index);
    // Selects the first item whose data equals data; false when none does.
    bool SelectData(long long data);
    bool SetItemText(int index, const std::string& text);
    std::string GetItemText(int index) const;
    long long GetItemData(int index) const;
    std::string GetCurText() const { return GetItemText(GetCurSel()); }
    bool DeleteItem(int index);
    void DelAllItems();
    int GetItemCount() const;

  protected:
    MComboBox(ControlHost* host, int id, std::string className);
};

// Drop-down with a mark telling that its group is the active one.
class MComboBox2 : public MComboBox {
  public:
    MComboBox2(ControlHost* host, int id);
    void SetCheck(bool checked);
    bool GetCheck() const { return checked_; }

  private:
    bool checked_ = false;
};

// Check mark and radio button. Radios (and colour buttons) sharing a group
// name in one window are exclusive.
class CCheckButton : public MControl {
  public:
    CCheckButton(ControlHost* host, int id);
    void SetCheck(bool checked);
    bool GetCheck() const { return checked_; }
    void SetGroupName(const std::string& group) { group_ = group; }
    const std::string& GetGroupName() const { return group_; }
    bool IsExclusive() const { return exclusive_; }
    // The user's click: toggles a check, sets a radio; then event 2.
    void Activate();

  protected:
    CCheckButton(ControlHost* host, int id, std::string className, bool exclusive);

  private:
    bool checked_ = false;
    bool exclusive_ = false;
    std::string group_;
};

class CRadioButton : public CCheckButton {
  public:
    CRadioButton(ControlHost* host, int id);
};

// A colour swatch; exclusive within its group like a radio.
class CColorButton : public CCheckButton {
  public:
    CColorButton(ControlHost* host, int id);
    void SetColor(ColorRef color);
    ColorRef GetColor() const { return color_; }

  private:
    ColorRef color_ = 0;
};

// Hue/saturation field with a brightness strip; each pick while the user
// drags gives event 27, the end of the pick (button released, a key move)
// event 2, both with the colour.
class MPalette : public MControl {
  public:
    MPalette(ControlHost* host, int id);
    void SetSelectColor(ColorRef color);
    ColorRef GetSelectColor() const { return color_; }
    // The user picked a colour at a point of the field (also used by key moves).
    void PickColor(ColorRef color);
    // The user let go of the colour picked last.
    void FinishPick();

  private:
    ColorRef color_ = 0xFFFFFFu;
};

// Horizontal slider over 0..range: event 8 while dragging, 2 on release.
class MSliderBase : public MControl {
  public:
    void SetRange(int range);
    int GetRange() const { return range_; }
    void SetProgress(int position);  // clamped
    int GetProgress() const { return position_; }
    int GetPos() const { return position_; }
    void SetPos(int position) { SetProgress(position); }
    // The user moved the thumb (release: the drag ended).
    void UserMove(int position, bool released);

  protected:
    MSliderBase(ControlHost* host, int id, std::string className);

  private:
    int range_ = 100;
    int position_ = 0;
};

class LightSlider : public MSliderBase {
  public:
    LightSlider(ControlHost* host, int id);
    void SetThumbImage(const std::string& file);
    const std::string& GetThumbImage() const { return thumb_; }

  private:
    std::string thumb_;
};

class DPISlider : public MSliderBase {
  public:
    DPISlider(ControlHost* host, int id);
    // Texts at the two ends: the highest and the lowest value.
    void SetDPIDesc(const std::string& high, const std::string& low);
    const std::string& GetHighDesc() const { return high_; }
    const std::string& GetLowDesc() const { return low_; }
    void SetBarImage(const std::string& file);
    const std::string& GetBarImage() const { return bar_; }

  private:
    std::string high_;
    std::string low_;
    std::string bar_;
};

}  // namespace DUI
