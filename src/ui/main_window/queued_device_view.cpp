#include "ui/main_window/queued_device_view.h"

#include "ui/dui/ui_task_queue.h"
#include "ui/main_window/device_main_dlg.h"

namespace pointrix::ui {

QueuedDeviceView::QueuedDeviceView(DeviceMainDlg& window)
    : window_(&window), queue_(window.ViewQueue()) {}

template <class Call>
void QueuedDeviceView::Post(Call call) {
    // The queue runs nothing once the window is gone, so the pointer is safe there.
    queue_->Post([w = window_, call = std::move(call)] { call(*w); });
}

// Each call is made on the window as it stands; `Page` and the window's
// page kinds are one type.
#define POINTRIX_QUEUED_CALL(name, parameters, arguments)  \
    void QueuedDeviceView::name parameters {               \
        Post([=](DeviceMainDlg& w) { w.name arguments; }); \
    }
POINTRIX_DEVICE_VIEW_CALLS(POINTRIX_QUEUED_CALL)
#undef POINTRIX_QUEUED_CALL

}  // namespace pointrix::ui
