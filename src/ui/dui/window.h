// Top-level windows. A window creates its controls in InitUI, places them in
// UISize, receives control events in OnMessage and posted or outside
// messages in OnWindowMessage.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dui/control.h"
#include "ui/dui/types.h"
#include "worker/dispatcher.h"

namespace DUI {

class MWindow : public ControlHost {
  public:
    MWindow();
    ~MWindow() override;
    MWindow(const MWindow&) = delete;
    MWindow& operator=(const MWindow&) = delete;

    // Makes the window (hidden), runs InitUI and lays it out with UISize.
    // style/exStyle: the kStyle.../kExStyle... bits. Returns false when it exists already.
    bool Create(MWindow* owner, const std::string& className, std::uint32_t style,
                std::uint32_t exStyle, int width, int height);
    bool Create(MWindow* owner, const std::string& className, std::uint32_t style,
                std::uint32_t exStyle, const Rect& screenRect);
    bool IsCreated() const;
    const std::string& GetWindowClassName() const { return className_; }
    MWindow* GetOwner() const { return owner_; }
    // The windows created with this one as owner that still exist.
    const std::vector<MWindow*>& OwnedWindows() const { return owned_; }
    // A non-zero handle while the window exists.
    std::uintptr_t GetSafeHwnd() const;

    void CenterWindow();
    // Makes the desktop window now, without showing it (runs OnInitDialog
    // first if that has not happened), so a first show later is immediate.
    void Realize();
    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    // Brings the window forward, shown and active.
    void Activate();
    void Minimize();
    void ToggleMaximize();
    bool IsMaximized() const;
    void SetTopMost(bool topMost);
    void SetWindowText(const std::string& title);
    std::string GetWindowText() const;
    void SetWindowIcon(const std::string& file);
    // Moves and sizes in screen pixels.
    void SetWindowRect(const Rect& screenRect);
    Rect GetWindowRect() const;
    Rect GetClientRect() const;
    // Height of the strip at the top by which a frameless window is dragged.
    void SetDragHeight(int pixels) { dragHeight_ = pixels; }
    int GetDragHeight() const { return dragHeight_; }
    // Background picture; mode 1 stretches it keeping corners of `value` pixels.
    void SetBkgImage(const std::string& file, int mode = 0, int value = 0);
    // Background colours: fill and border (0xAARRGGBB).
    void SetBkColor(Argb fill, Argb border);

    // Runs a modal loop; returns 1 after DoOK, 2 after DoCancel, the code of
    // EndDialog, or 0 after DestroyWindow. show=false runs it hidden.
    int ShowModal(bool show = true);
    bool IsInModalLoop() const { return inModal_; }
    void DoOK() { EndDialog(1); }
    void DoCancel() { EndDialog(2); }
    void EndDialog(int result);
    // Closes the window for good; ends its modal loop.
    void DestroyWindow();

    // OnTimer(id) every periodMs until KillTimer.
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool HasTimer(int id) const;
    // The dialog timer: OnMTimer every periodMs; 0 stops it.
    void SetMTimer(int periodMs);
    int GetMTimer() const { return mTimerPeriod_; }

    // Queues a message for OnWindowMessage (UI thread only; other threads use GetDispatcher).
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // Thread-safe; outlives the window safely (posting then does nothing).
    std::shared_ptr<Dispatcher> GetDispatcher();

    // Controls by id (the first one created with that id).
    MControl* FindControl(int id) const;
    template <class T>
    T* Get(int id) const {
        return dynamic_cast<T*>(FindControl(id));
    }
    const std::vector<std::unique_ptr<MControl>>& Controls() const { return controls_; }
    // The control with keyboard focus, nullptr for none.
    MControl* FocusedControl() const;

    MWindow* HostWindow() override { return this; }
    detail::NativeControl* HostNative() const override { return native_.get(); }

    // Called by the controls and the toolkit side.
    int DispatchControlEvent(int id, int event, std::intptr_t param);
    std::intptr_t DispatchWindowMessage(unsigned message, std::uintptr_t wParam,
                                        std::intptr_t lParam);
    void DispatchTimer(int id);
    void DispatchResize();
    void DispatchCloseRequest();
    void DispatchEscape() { OnEscape(); }
    void Adopt(std::unique_ptr<MControl> control);
    // Unchecks the other exclusive buttons of a group.
    void UncheckGroup(const std::string& group, const MControl* except);
    const std::string& BkgImage() const { return bkgImage_; }
    int BkgMode() const { return bkgMode_; }
    int BkgValue() const { return bkgValue_; }
    Argb BkFill() const { return bkFill_; }
    Argb BkBorder() const { return bkBorder_; }
    std::uint32_t GetStyle() const { return style_; }
    std::uint32_t GetExStyle() const { return exStyle_; }

  protected:
    virtual void InitUI() {}
    virtual void UISize(const Rect& client) { (void)client; }
    // Returns 1 when handled.
    virtual int OnMessage(int id, int event, std::intptr_t param) {
        (void)id;
        (void)event;
        (void)param;
        return 0;
    }
    virtual std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
        (void)message;
        (void)wParam;
        (void)lParam;
        return 0;
    }
    // Before the window is first shown by ShowModal.
    virtual void OnInitDialog() {}
    virtual void OnTimer(int id) { (void)id; }
    virtual void OnMTimer() {}
    // The desktop asked to close the window (Alt+F4, the window manager).
    virtual void OnCloseRequest() { DoCancel(); }
    // Escape pressed with no control taking it: a dialog's cancel.
    virtual void OnEscape() { OnCloseRequest(); }
    // After DestroyWindow, before the toolkit window goes.
    virtual void OnDestroy() {}

  private:
    class DispatcherImpl;
    void DestroyNative();
    MWindow* owner_ = nullptr;
    std::vector<MWindow*> owned_;  // windows created with this one as owner
    std::string className_;
    std::uint32_t style_ = 0;
    std::uint32_t exStyle_ = 0;
    std::unique_ptr<detail::NativeControl> native_;
    std::vector<std::unique_ptr<MControl>> controls_;
    std::map<int, int> timers_;  // our id -> toolkit timer id
    int mTimerPeriod_ = 0;
    int mTimerNative_ = 0;
    bool inModal_ = false;
    bool endPending_ = false;
    bool initDone_ = false;
    int modalResult_ = 0;
    void* modalLoop_ = nullptr;
    int dragHeight_ = 50;
    std::string bkgImage_;
    int bkgMode_ = 0;
    int bkgValue_ = 0;
    Argb bkFill_ = 0xFF1A1C21u;
    Argb bkBorder_ = 0xFF33363Du;
    std::shared_ptr<DispatcherImpl> dispatcher_;
};

// Windows of the program derive from MDialog.
class MDialog : public MWindow {
  public:
    using MWindow::MWindow;
};

}  // namespace DUI
