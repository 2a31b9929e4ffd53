// Everything of the widget layer.
#pragma once

#include "ui/dui/basic_controls.h"
#include "ui/dui/control.h"
#include "ui/dui/feature_controls.h"
#include "ui/dui/input_controls.h"
#include "ui/dui/list_controls.h"
#include "ui/dui/manager.h"
#include "ui/dui/menu_wnd.h"
#include "ui/dui/tab_controls.h"
#include "ui/dui/text.h"
#include "ui/dui/types.h"
#include "ui/dui/window.h"
#include "worker/dispatcher.h"
