// The key dialog of the insert menu: one field that captures a key.
#pragma once

#include <string>

#include "macros/key_capture_routing.h"
#include "macros/panels/macro_page/page_keys.h"
#include "ui/dui/window.h"

namespace pointrix::ui {

class RecordEditDlg final : public DUI::MDialog {
  public:
    explicit RecordEditDlg(PageKeyCapture& keys) : keys_(keys) {}
    ~RecordEditDlg() override;

    // Modal, centred on `owner`; true when confirmed.
    bool Open(DUI::MWindow* owner);
    int VirtualKey() const { return virtualKey_; }
    const std::string& KeyName() const { return keyName_; }
    // The key field's capture, as focus starts and ends it.
    void StartCapture();
    void StopCapture();

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 150;
    enum Id : int { kTitle = 31, kClose = 32, kLabel = 33, kKeyField = 34, kConfirm = 35 };

  protected:
    void InitUI() override;
    int OnMessage(int id, int event, std::intptr_t param) override;
    void OnInitDialog() override;

  private:
    PageKeyCapture& keys_;
    int virtualKey_ = 0;
    std::string keyName_;
};

}  // namespace pointrix::ui
