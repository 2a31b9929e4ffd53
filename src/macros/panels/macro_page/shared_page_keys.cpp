#include <utility>

#include "macros/panels/macro_page/page_keys.h"
#include "ui/key_capture/key_capture.h"

namespace pointrix::ui {

namespace {

// Every named key goes to the page, which routes it by its own target
// (recording, the event editor's field, the key dialog).
class SharedPageKeyCapture final : public PageKeyCapture {
  public:
    explicit SharedPageKeyCapture(KeyCaptureService& service) : service_(service) {}
    ~SharedPageKeyCapture() override { Stop(); }

    void Start(Sink sink) override {
        running_ = true;
        service_.StartRecording(std::move(sink));
    }
    void Stop() override {
        // Another page's capture that replaced ours is left alone.
        if (running_ && service_.Active() && service_.Target() == macros::kCaptureRecording) {
            service_.Stop();
        }
        running_ = false;
    }
    bool Active() const override {
        return running_ && service_.Active() && service_.Target() == macros::kCaptureRecording;
    }

  private:
    KeyCaptureService& service_;
    bool running_ = false;
};

}  // namespace

std::unique_ptr<PageKeyCapture> MakeSharedPageKeyCapture(KeyCaptureService& service) {
    return std::make_unique<SharedPageKeyCapture>(service);
}

}  // namespace pointrix::ui
