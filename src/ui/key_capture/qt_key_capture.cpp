// The capture as an application-wide event filter: installed while a
// capture runs, it sees each key event before the widget it is meant for.
#include <QApplication>
#include <QKeyEvent>
#include <QObject>

#include "features/key_names.h"
#include "ui/key_capture/key_capture.h"
#include "ui/key_capture/key_mapping.h"

namespace pointrix::ui {

namespace {

class QtKeyCapture final : public QObject, public KeyCaptureService {
  public:
    ~QtKeyCapture() override { Uninstall(); }

    void StartKeyField(int target, CapturedKeySink sink) override {
        Begin(target);
        fieldSink_ = std::move(sink);
    }

    void StartRecording(RecordedKeySink sink) override {
        Begin(macros::kCaptureRecording);
        recordSink_ = std::move(sink);
    }

    void Stop() override {
        capture_.Stop();
        fieldSink_ = {};
        recordSink_ = {};
        Uninstall();
    }

    bool Active() const override { return capture_.active(); }
    int Target() const override { return capture_.target(); }
    int CapturedKey() const override { return capture_.capturedKey(); }
    std::string CapturedName() const override { return capture_.capturedName(); }

    void Feed(const macros::KeyEvent& key) override {
        switch (capture_.Route(key)) {
            case macros::CaptureRoute::kToRecorder:
                if (recordSink_) {
                    // A copy: the sink may end the capture (the event limit).
                    const RecordedKeySink sink = recordSink_;
                    sink(key);
                }
                break;
            case macros::CaptureRoute::kCaptured:
                if (fieldSink_) {
                    const CapturedKeySink sink = fieldSink_;
                    sink(capture_.capturedKey(), capture_.capturedName());
                }
                break;
            case macros::CaptureRoute::kDropped:
                break;
        }
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Claimed, so no shortcut fires; the press itself follows.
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
    void Begin(int target) {
        capture_.Stop();
        fieldSink_ = {};
        recordSink_ = {};
        capture_.ClearCaptured();
        capture_.Start(target);
        Install();
    }

    void Install() {
        if (!installed_ && QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->installEventFilter(this);
            installed_ = true;
        }
    }

    void Uninstall() {
        if (installed_ && QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
        installed_ = false;
    }

    void Take(const QKeyEvent& e) {
        const bool released = e.type() == QEvent::KeyRelease;
        // A held key repeats as further presses; the toolkit's repeated
        // releases between them are not the user's.
        if (released && e.isAutoRepeat()) {
            return;
        }
        macros::KeyEvent key;
        key.source = macros::KeySource::kKeyboard;
        key.released = released;
        key.virtualKey =
            VirtualKeyOf(e.key(), (e.modifiers() & Qt::KeypadModifier) != 0, e.nativeScanCode());
        if (key.virtualKey != 0) {
            key.name = features::KeyNameOf(key.virtualKey);
        }
        Feed(key);
    }

    macros::KeyCapture capture_;
    CapturedKeySink fieldSink_;
    RecordedKeySink recordSink_;
    bool installed_ = false;
};

}  // namespace

std::unique_ptr<KeyCaptureService> MakeKeyCaptureService() {
    return std::make_unique<QtKeyCapture>();
}

}  // namespace pointrix::ui
