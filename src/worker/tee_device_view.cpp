/*
 * Generates each view method from the shared call list, passing the same arguments to first_ and
 * then to second_.
 */
#include "tee_device_view.h"

namespace pointrix::device {

#define POINTRIX_TEE_CALL(name, parameters, arguments) \
    void TeeDeviceView::name parameters {              \
        first_->name arguments;                        \
        second_->name arguments;                       \
    }
POINTRIX_DEVICE_VIEW_CALLS(POINTRIX_TEE_CALL)
#undef POINTRIX_TEE_CALL

}  // namespace pointrix::device
