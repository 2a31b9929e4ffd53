// The page's key capture as an application-wide event filter, installed
// only while a capture runs.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include <array>
#include <utility>

#include "features/key_names.h"
#include "macros/panels/macro_page/page_keys.h"

namespace pointrix::ui {

namespace {

// Turns Qt key events of the whole application into the page's key events with Windows virtual-key
// codes. While a capture runs, an event filter on the application object takes each key press and
// release, translates it and hands it to the sink, and no widget receives it. Letters, digits and
// function keys are computed, modifiers are told apart by scan code, and the rest come from a
// table of these pairs. Stopping removes the filter again.
struct KeyPair {
    int qtKey;
    int vk;
};

// Keys that are not letters, digits or function keys.
constexpr std::array kOtherKeys = std::to_array<KeyPair>({
    {Qt::Key_Escape, 0x1B},      {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},
    {Qt::Key_Backspace, 0x08},   {Qt::Key_Return, 0x0D},     {Qt::Key_Enter, 0x0D},
    {Qt::Key_Space, 0x20},       {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},
    {Qt::Key_Home, 0x24},        {Qt::Key_End, 0x23},        {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},    {Qt::Key_Left, 0x25},       {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},       {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Print, 0x2C},       {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Pause, 0x13},
    {Qt::Key_Menu, 0x5D},        {Qt::Key_NumLock, 0x90},    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},     {Qt::Key_Super_R, 0x5C},    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Equal, 0xBB},       {Qt::Key_Comma, 0xBC},      {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},      {Qt::Key_Slash, 0xBF},      {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},  {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
});

// X key codes (evdev + 8) of the right-hand modifiers.
constexpr std::uint32_t kRightShift = 62;
// Right Ctrl is evdev code 97, so 97 + 8 = 105.
constexpr std::uint32_t kRightCtrl = 105;
// Right Alt is evdev code 100, so 100 + 8 = 108.
constexpr std::uint32_t kRightAlt = 108;

// Returns the virtual-key code of the event's key, or 0 for a key that has none here.
int VirtualKeyOf(const QKeyEvent& e) {
    const int k = e.key();
    const bool keypad = (e.modifiers() & Qt::KeypadModifier) != 0;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) {
        // Qt's values for A to Z equal the virtual-key codes, for example 0x41 for A, so no
        // conversion is needed.
        return k;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // The modifier flag separates the two sets of digits: 5 on the keypad gives 0x60 + 5 =
        // 0x65, 5 in the main row stays 0x35.
        return keypad ? 0x60 + (k - Qt::Key_0) : k;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) {
        // F1 is the base, so F5 gives 0x70 + 4 = 0x74.
        return 0x70 + (k - Qt::Key_F1);
    }
    // Qt reports the same key for the left and right Shift, Ctrl and Alt; the scan code tells them
    // apart, and any code other than the right-hand one counts as left.
    const std::uint32_t scan = e.nativeScanCode();
    switch (k) {
        case Qt::Key_Shift:
            return scan == kRightShift ? 0xA1 : 0xA0;
        case Qt::Key_Control:
            return scan == kRightCtrl ? 0xA3 : 0xA2;
        case Qt::Key_Alt:
            return scan == kRightAlt ? 0xA5 : 0xA4;
        case Qt::Key_AltGr:
            return 0xA5;
        case Qt::Key_Enter:
            return keypad ? 0x6C : 0x0D;
        default:
            break;
    }
    for (const KeyPair& p : kOtherKeys) {
        if (p.qtKey == k) {
            return p.vk;
        }
    }
    return 0;
}

class QtPageKeyCapture final : public QObject, public PageKeyCapture {
  public:
    ~QtPageKeyCapture() override { Uninstall(); }

    // A second Start only swaps the sink, as the filter is installed once. Without an application
    // object nothing is installed and Active stays false.
    void Start(Sink sink) override {
        sink_ = std::move(sink);
        if (!installed_ && QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->installEventFilter(this);
            installed_ = true;
        }
    }
    void Stop() override {
        sink_ = {};
        Uninstall();
    }
    bool Active() const override { return installed_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            // Accepting this event tells Qt not to treat the key as a shortcut, so it follows as
            // an ordinary key press and can be captured.
            case QEvent::ShortcutOverride:
                event->accept();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                // Taken here, the event goes no further: no widget acts on it.
                Take(*static_cast<QKeyEvent*>(event));
                event->accept();
                return true;
            }
            default:
                return false;
        }
    }

  private:
    void Take(const QKeyEvent& e) {
        const bool released = e.type() == QEvent::KeyRelease;
        // A held key can produce repeated releases although it is still down; only the real
        // release is passed on. Repeated presses do reach the sink.
        if (released && e.isAutoRepeat()) {
            return;
        }
        macros::KeyEvent key;
        key.source = macros::KeySource::kKeyboard;
        key.released = released;
        key.virtualKey = VirtualKeyOf(e);
        // An unknown key still goes to the sink, with code 0 and no name looked up.
        if (key.virtualKey != 0) {
            key.name = features::KeyNameOf(key.virtualKey);
        }
        if (sink_) {
            // A copy: the sink may end the capture.
            const Sink sink = sink_;
            sink(key);
        }
    }

    // Can be called repeatedly, as Stop and the destructor both do. The application object may
    // already be gone at shutdown, so it is tested before use.
    void Uninstall() {
        if (installed_ && QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
        installed_ = false;
    }

    Sink sink_;
    bool installed_ = false;
};

}  // namespace

std::unique_ptr<PageKeyCapture> MakeQtPageKeyCapture() {
    return std::make_unique<QtPageKeyCapture>();
}

}  // namespace pointrix::ui
