// Controls by class name.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "ui/dui/dui.h"

namespace DUI {

namespace {
using Maker = std::function<std::unique_ptr<MControl>(ControlHost*, int)>;

// Turns a control class into a factory entry, so constructors of unrelated classes fit one table
// type. T must derive from MControl and be constructible from (host, id); otherwise the table does
// not compile.
template <class T>
Maker Make() {
    return [](ControlHost* host, int id) { return std::make_unique<T>(host, id); };
}

// The table is a static local, built on the first call and then shared, so it does not depend on
// the initialisation order of other globals.
const std::unordered_map<std::string, Maker>& Makers() {
    static const std::unordered_map<std::string, Maker> makers = {
        {"MText", Make<MText>()},
        {"MPicture", Make<MPicture>()},
        {"MButton", Make<MButton>()},
        {"MButton2", Make<MButton2>()},
        {"MButton3", Make<MButton3>()},
        {"CImageButton", Make<CImageButton>()},
        {"CTextButton", Make<CTextButton>()},
        {"CIconButton", Make<CIconButton>()},
        {"CHelpButton", Make<CHelpButton>()},
        {"CArea", Make<CArea>()},
        {"CRoundArea", Make<CRoundArea>()},
        {"MProgress", Make<MProgress>()},
        {"MProgress2", Make<MProgress2>()},
        {"BatteryCtrl", Make<BatteryCtrl>()},
        {"CDeviceState", Make<CDeviceState>()},
        {"MEdit", Make<MEdit>()},
        {"MComboBox", Make<MComboBox>()},
        {"MComboBox2", Make<MComboBox2>()},
        {"CCheckButton", Make<CCheckButton>()},
        {"CRadioButton", Make<CRadioButton>()},
        {"CColorButton", Make<CColorButton>()},
        {"MPalette", Make<MPalette>()},
        {"LightSlider", Make<LightSlider>()},
        {"DPISlider", Make<DPISlider>()},
        {"MTabLayout", Make<MTabLayout>()},
        {"MTabCtrl", Make<MTabCtrl>()},
        {"CDeviceList", Make<CDeviceList>()},
        {"MacroList", Make<MacroList>()},
        {"CRecordList", Make<CRecordList>()},
        {"MouseKeyCtrl", Make<MouseKeyCtrl>()},
        {"ReporteCtrl", Make<ReporteCtrl>()},
        {"MouseCtrl", Make<MouseCtrl>()},
        {"DPIControl", Make<DPIControl>()},
    };
    return makers;
}
}  // namespace

// Looks the class up by exact, case-sensitive name, sets the control up and hands it to the
// window. The caller gets a borrowed pointer and must not delete it. Null means that the host has
// no window or native widget, or that the name is not in the table.
MControl* ControlHost::CreateControl(const std::string& className, int id, const Rect& rect,
                                     const std::string& text, int visible, int enabled) {
    MWindow* window = HostWindow();
    if (window == nullptr || HostNative() == nullptr) {
        return nullptr;
    }
    // The host is checked first because the controls build their Qt widgets under it while being
    // constructed.
    const auto it = Makers().find(className);
    if (it == Makers().end()) {
        return nullptr;
    }
    std::unique_ptr<MControl> control = it->second(this, id);
    control->SetRect(rect);
    // Empty text keeps whatever title the constructor left.
    if (!text.empty()) {
        control->SetTitle(text);
    }
    control->SetVisible(visible != 0);
    control->SetEnabled(enabled != 0);
    // Taken before the move, which leaves control empty.
    MControl* raw = control.get();
    window->Adopt(std::move(control));
    return raw;
}

}  // namespace DUI
