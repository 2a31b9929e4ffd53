// Pictures, texts, buttons, areas and progress bars.
#pragma once

#include "ui/dui/control.h"

namespace DUI {

class MText : public MControl {
  public:
    MText(ControlHost* host, int id);
};

class MPicture : public MControl {
  public:
    MPicture(ControlHost* host, int id);
};

// Push button with an image of 4 states or a painted face; click gives event 2.
class MButton : public MControl {
  public:
    MButton(ControlHost* host, int id);

  protected:
    MButton(ControlHost* host, int id, std::string className);
};

// Latching button: SetCheck/GetCheck; a click of MButton3 toggles it.
class MButton2 : public MButton {
  public:
    MButton2(ControlHost* host, int id);
    void SetCheck(bool checked);
    bool GetCheck() const { return checked_; }
    bool TogglesOnClick() const { return togglesOnClick_; }

  protected:
    MButton2(ControlHost* host, int id, std::string className, bool togglesOnClick);

  private:
    bool checked_ = false;
    bool togglesOnClick_ = false;
};

class MButton3 : public MButton2 {
  public:
    MButton3(ControlHost* host, int id);
};

// Image-only button (close, minimise, reset ...).
class CImageButton : public MButton {
  public:
    CImageButton(ControlHost* host, int id);
};

// Button drawn as a link text.
class CTextButton : public MButton {
  public:
    CTextButton(ControlHost* host, int id);
};

// Text with an icon beside it.
class CIconButton : public MButton {
  public:
    CIconButton(ControlHost* host, int id);
    void SetIcon(const std::string& file) {
        icon_ = file;
        UpdateControl();
    }
    const std::string& GetIcon() const { return icon_; }

  private:
    std::string icon_;
};

// A small help mark; its title is shown as the tooltip.
class CHelpButton : public MButton {
  public:
    CHelpButton(ControlHost* host, int id);
    void SetTitle(const std::string& title) override;
};

// A plain area; holds other controls and can show a colour.
class CArea : public MContainer {
  public:
    CArea(ControlHost* host, int id);
    void SetTransparent(bool transparent);
    bool IsTransparent() const { return transparent_; }
    void SetColor(ColorRef color);
    ColorRef GetColor() const { return color_; }
    bool HasColor() const { return hasColor_; }

  protected:
    CArea(ControlHost* host, int id, std::string className);

  private:
    bool transparent_ = false;
    bool hasColor_ = false;
    ColorRef color_ = 0;
};

// A round marker in the accent colour.
class CRoundArea : public CArea {
  public:
    CRoundArea(ControlHost* host, int id);
};

class MProgress : public MControl {
  public:
    MProgress(ControlHost* host, int id);
    void SetRange(int range);
    int GetRange() const { return range_; }
    // Clamped to 0..range.
    void SetProgress(int value);
    int GetProgress() const { return value_; }

  protected:
    MProgress(ControlHost* host, int id, std::string className);

  private:
    int range_ = 100;
    int value_ = 0;
};

// A progress bar that animates by itself while running.
class MProgress2 : public MProgress {
  public:
    MProgress2(ControlHost* host, int id);
    ~MProgress2() override;
    // Runs from 0 to the range over periodMs, then holds at the range.
    void StartAnimation(int periodMs = 2000);
    void StopAnimation();
    bool IsAnimating() const;
};

// Battery level of the selected mouse.
class BatteryCtrl : public MControl {
  public:
    BatteryCtrl(ControlHost* host, int id);
    void SetBatteryInfo(int level, int charging);
    int GetLevel() const { return level_; }
    bool IsCharging() const { return charging_ != 0; }
    void SetImages(const std::string& background, const std::string& value,
                   const std::string& charge);

  private:
    int level_ = 0;
    int charging_ = 0;
    std::string valueImage_;
    std::string chargeImage_;
};

// Link state label: a dot that is lit while online, and a text.
class CDeviceState : public MControl {
  public:
    CDeviceState(ControlHost* host, int id);
    void SetOnline(bool online);
    bool IsOnline() const { return online_; }

  private:
    bool online_ = false;
};

}  // namespace DUI
