// Base of every control: the common operations. A control's state lives
// here; the toolkit side only draws it and reports input back as events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/dui/types.h"

namespace DUI {

class MWindow;
class MControl;

namespace detail {
struct NativeControl;  // the toolkit's widget of a control or window
}

// Anything controls can be created in: a window, a tab page, an area.
class ControlHost {
  public:
    virtual ~ControlHost() = default;
    // Makes a child of the named class ("MButton", "MText", ...); nullptr for
    // an unknown class name. The window owns it.
    MControl* CreateControl(const std::string& className, int id, const Rect& rect,
                            const std::string& text = {}, int visible = 1, int enabled = 1);
    // Same, for container classes ("MTabLayout", "CArea"); kept apart for readability.
    MControl* CreateArea(const std::string& className, int id, const Rect& rect,
                         const std::string& text = {}, int visible = 1, int enabled = 1) {
        return CreateControl(className, id, rect, text, visible, enabled);
    }
    template <class T>
    T* Create(const std::string& className, int id, const Rect& rect,
              const std::string& text = {}) {
        return dynamic_cast<T*>(CreateControl(className, id, rect, text, 1, 1));
    }

    // The control with that id created here or in a container below; ids
    // are unique within a page, not across the window.
    MControl* FindChild(int id);

    virtual MWindow* HostWindow() = 0;
    virtual detail::NativeControl* HostNative() const = 0;
};

class MControl {
  public:
    virtual ~MControl();
    MControl(const MControl&) = delete;
    MControl& operator=(const MControl&) = delete;

    int GetID() const { return id_; }
    const std::string& GetClassName() const { return className_; }
    MWindow* GetWindow() const { return window_; }
    // What it was created in: its window, a page or an area.
    ControlHost* GetHost() const { return host_; }

    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    void SetRect(const Rect& rect);
    Rect GetRect() const { return rect_; }
    void SetTooltip(const std::string& tip);
    const std::string& GetTooltip() const { return tooltip_; }
    void UpdateControl();
    void SetFocus();
    bool HasFocus() const;

    // A skin image name ("img_button.png", "icon\\tab_key.png") with its
    // number of state images side by side (normal, hover, pressed, disabled, ...).
    void SetImage(const std::string& file, int states = 1);
    const std::string& GetImage() const { return image_; }
    int GetImageStates() const { return imageStates_; }
    // Size of one state of the image, {0, 0} when it cannot be found.
    Size GetImageSize() const;

    void SetTextColor(Argb color);
    Argb GetTextColor() const { return textColor_; }
    void SetBkColor(Argb color);  // 0: transparent
    Argb GetBkColor() const { return bkColor_; }

    virtual void SetTitle(const std::string& title);
    virtual std::string GetTitle() const { return title_; }
    void SetFont(const std::string& family);
    const std::string& GetFont() const { return font_; }
    void SetFontWidth(int pixelSize);
    int GetFontWidth() const { return fontSize_; }
    void SetBold(bool bold);
    bool IsBold() const { return bold_; }
    // 0 left, 1 centred, 2 right.
    void SetAlignment(int alignment);
    int GetAlignment() const { return alignment_; }
    void SetWordWrap(bool wrap);
    bool GetWordWrap() const { return wordWrap_; }

    detail::NativeControl* Native() const { return native_.get(); }
    // Hands an event to the window's OnMessage; returns its result.
    int Notify(int event, std::intptr_t param);
    // The toolkit side hands over the control's widget.
    void AttachNative(std::unique_ptr<detail::NativeControl> native);

  protected:
    MControl(ControlHost* host, int id, std::string className);
    // Called after a common property changed, so the toolkit side can follow.
    virtual void PropertyChanged();

  private:
    friend class MWindow;
    MWindow* window_;
    ControlHost* host_;
    int id_;
    std::string className_;
    std::unique_ptr<detail::NativeControl> native_;
    bool visible_ = true;
    bool enabled_ = true;
    Rect rect_;
    std::string tooltip_;
    std::string image_;
    int imageStates_ = 1;
    Argb textColor_ = 0xFFFFFFFFu;
    Argb bkColor_ = 0;
    std::string title_;
    std::string font_;
    int fontSize_ = 14;
    bool bold_ = false;
    int alignment_ = 0;
    bool wordWrap_ = false;
};

// A control that holds other controls (tab pages, areas).
class MContainer : public MControl, public ControlHost {
  public:
    MWindow* HostWindow() override { return GetWindow(); }
    detail::NativeControl* HostNative() const override { return Native(); }

  protected:
    using MControl::MControl;
};

}  // namespace DUI
