/*
 * Shows the lighting settings of one profile and turns the user's changes into stored values and
 * tasks for the mouse. Create has to run first, because it sets the page and window the other
 * methods work with; Layout then places the controls. Reload fills the mode list from the
 * database, and the config_func bits of the active mode decide which groups appear. OnControl
 * passes events to handlers, which store a value for mode_ and hand the result to Queue. While no
 * mode is shown, mode_ is -1.
 */
#include "features/panels/light_page/lighting_panel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "features/lighting.h"
#include "features/panels/light_page/light_page_ids.h"
#include "localization/lan_text.h"
#include "platform/trace.h"
#include "store/settings_database.h"
#include "ui/dialogs/message_box.h"
#include "ui/dui/dui.h"

namespace pointrix::ui {

namespace {

// The swatches of the single colour, and the slots before a mode fills them.
constexpr std::array<DUI::ColorRef, 8> kSwatchColours = {0x0000FF, 0xFF00F0, 0xFF0C00, 0xFCFF00,
                                                         0x06FF00, 0x00DEFF, 0x0048FF, 0xFFFFFF};
constexpr DUI::ColorRef kInitialPreview = 0xD027FB;

// Backdrop heights in design pixels, chosen by ShowLightMode. The full one reaches past the
// palette, which ends at 558 + 88 = 646; the middle one covers the colour slots, which end at 368.
constexpr int kBackdropFull = 658;
constexpr int kBackdropEffects = 430;
constexpr int kBackdropModeOnly = 170;

// Seven slots and eight swatches. Create takes the first slot colours from kSwatchColours, so
// there must not be more slots than entries in that array.
constexpr int kSlotCount = kIdLastSlot - kIdFirstSlot + 1;
constexpr int kSwatchCount = kIdLastSwatch - kIdFirstSwatch + 1;

// Puts the single ids first and then adds the run from first to last, both ends included.
std::vector<int> GroupIds(int first, int last, std::initializer_list<int> more) {
    std::vector<int> ids(more);
    for (int id = first; id <= last; ++id) {
        ids.push_back(id);
    }
    return ids;
}

// A colour holds red in its lowest byte, then green, then blue. 0xD027FB therefore has red 0xFB =
// 251, green 0x27 = 39 and blue 0xD0 = 208.
int Red(int colour) {
    return colour & 0xFF;
}
int Green(int colour) {
    return (colour >> 8) & 0xFF;
}
int Blue(int colour) {
    return (colour >> 16) & 0xFF;
}

// The edit's number; text that is no number counts as 0.
int EditNumber(const std::string& text) {
    // Parsing stops at the first character that is not part of the number, so "12a" gives 12. An
    // empty text or a leading plus sign gives 0.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // On overflow from_chars leaves value untouched, so the result would be 0 even for a huge
    // number. The nearer end of the channel range is returned instead.
    if (ec == std::errc::result_out_of_range) {
        return text.starts_with('-') ? 0 : 255;
    }
    return ec == std::errc() ? value : 0;
}

}  // namespace

// Looks the control up on each call. The result is null before Create and for a control that was
// not made, so callers test it.
DUI::MControl* LightingPanel::C(int id) const {
    return page_ != nullptr ? page_->FindChild(id) : nullptr;
}

// The profile given to Reload wins; until there is one, the window's active profile is used.
// RefreshTexts treats 0 as no profile.
int LightingPanel::Profile() const {
    if (profile_ > 0) {
        return profile_;
    }
    return window_ != nullptr ? window_->ActiveProfile() : 0;
}

// ---------------------------------------------------------------- creation

void LightingPanel::Create(DUI::MTabLayout& page, MainWindowServices& window) {
    // Only the addresses are kept, so page and window must outlive the panel's use of them. They
    // are set before anything else because ShowGroup and RefreshTexts below already need them.
    page_ = &page;
    window_ = &window;
    // The backdrop first, so everything else lies above it.
    if (auto* c = page.CreateControl("MPicture", kIdLightBackdrop, {})) {
        c->SetImage("img_area_bkg.png");
    }
    if (auto* c = page.CreateControl("MText", kIdLightTitle, {})) {
        c->SetBold(true);
    }
    page.CreateControl("MText", kIdLightModeLabel, {});
    if (auto* c = page.CreateControl("MComboBox", kIdLightMode, {})) {
        c->SetImage("img_combo.png");
    }
    if (auto* c = page.CreateControl("CImageButton", kIdLightReset, {})) {
        c->SetImage("btn_reset.png", 4);
    }

    for (int id : {kIdLightEffectPicture, kIdLightColourPicture}) {
        if (auto* c = page.CreateControl("MPicture", id, {})) {
            c->SetImage("img_title_mark.png");
        }
    }
    for (int id : {kIdLightEffectLabel, kIdColourLabel, kIdSlotsLabel, kIdPaletteLabel}) {
        if (auto* c = page.CreateControl("MText", id, {})) {
            c->SetBold(id == kIdLightEffectLabel || id == kIdColourLabel);
        }
    }
    for (int id : {kIdBrightnessLabel, kIdSpeedLabel}) {
        if (auto* c = page.CreateControl("MText", id, {})) {
            c->SetTextColor(0xFFB8BEC9u);
        }
    }
    for (int id : {kIdBrightnessValue, kIdSpeedValue}) {
        if (auto* c = page.CreateControl("MText", id, {})) {
            c->SetAlignment(2);
        }
    }
    // Each slider with its starting position. Both get the same range, and the range is set before
    // the position so that the position is applied to the final range.
    const std::array<std::pair<int, int>, 2> sliders = {{
        {kIdBrightnessSlider, features::kLightLevelMax},
        {kIdSpeedSlider, 2},
    }};
    for (const auto& [id, initial] : sliders) {
        if (auto* s = page.Create<DUI::LightSlider>("LightSlider", id, {})) {
            s->SetThumbImage("img_slider_bar.png");
            s->SetRange(features::kLightLevelMax);
            s->SetPos(initial);
        }
    }

    for (int i = 0; i < kSwatchCount; ++i) {
        if (auto* b = page.Create<DUI::CColorButton>("CColorButton", kIdFirstSwatch + i, {})) {
            // The swatches have another group name than the slots below. Picking a swatch must not
            // take the check from a slot, since ApplyLightColour looks for the checked slot to
            // colour.
            b->SetGroupName("DEFAULTCOLOR");
            b->SetColor(kSwatchColours[static_cast<std::size_t>(i)]);
        }
    }
    if (auto* p = page.Create<DUI::MPalette>("MPalette", kIdPalette, {})) {
        p->SetSelectColor(kInitialPreview);
    }
    if (auto* a = page.Create<DUI::CArea>("CArea", kIdColourPreview, {})) {
        a->SetColor(kInitialPreview);
    }
    const std::array<std::pair<int, const char*>, 3> channels = {{
        {kIdRedLabel, "R"},
        {kIdGreenLabel, "G"},
        {kIdBlueLabel, "B"},
    }};
    for (const auto& [id, letter] : channels) {
        if (auto* c = page.CreateControl("MText", id, {}, letter)) {
            c->SetAlignment(1);
        }
    }
    for (int id : {kIdRedEdit, kIdGreenEdit, kIdBlueEdit}) {
        if (auto* e = page.Create<DUI::MEdit>("MEdit", id, {})) {
            e->SetImage("img_edit.png");
            e->SetAlignment(1);
            e->SetDigitsOnly(true);
            e->SetMaxLength(3);
            e->SetEditText("255");
        }
    }

    for (int i = 0; i < kSlotCount; ++i) {
        if (auto* b = page.Create<DUI::CColorButton>("CColorButton", kIdFirstSlot + i, {})) {
            b->SetGroupName("COLORVALUE");
            b->SetColor(kSwatchColours[static_cast<std::size_t>(i)]);
        }
    }
    // The slots show only for a mode that uses them.
    ShowGroup(Group::kSlots, false);
    // Comes last because it writes into the controls made above, and for a device with lighting it
    // fills the whole panel.
    RefreshTexts();
}

// Shows or hides everything that belongs to one group. The effect heading goes with the brightness
// group and the colour heading with the colour group, so neither has to be handled separately.
void LightingPanel::ShowGroup(Group group, bool shown) {
    std::vector<int> ids;
    switch (group) {
        case Group::kBrightness:
            ids = {kIdLightEffectPicture, kIdLightEffectLabel, kIdBrightnessLabel,
                   kIdBrightnessValue, kIdBrightnessSlider};
            break;
        case Group::kSpeed:
            ids = {kIdSpeedLabel, kIdSpeedValue, kIdSpeedSlider};
            break;
        case Group::kSlots:
            ids = GroupIds(kIdFirstSlot, kIdLastSlot, {kIdSlotsLabel});
            break;
        case Group::kColour:
            ids = GroupIds(kIdFirstSwatch, kIdLastSwatch,
                           {kIdLightColourPicture, kIdColourLabel, kIdPaletteLabel, kIdPalette,
                            kIdColourPreview, kIdRedLabel, kIdGreenLabel, kIdBlueLabel, kIdRedEdit,
                            kIdGreenEdit, kIdBlueEdit});
            break;
    }
    for (int id : ids) {
        if (auto* c = C(id)) {
            c->SetVisible(shown);
        }
    }
}

// ---------------------------------------------------------------- layout

void LightingPanel::Layout(const DUI::Rect& page, double scale) {
    // Both values are kept because PlaceBackdrop also runs between layouts, whenever the shown
    // mode changes the backdrop's height.
    pageRect_ = page;
    scale_ = scale;
    const double s = scale;
    // Design pixels from the backdrop's corner, window (230, 80).
    const int left = 230 - page.left;
    const int top = 80 - page.top;
    // Scales position and size from that corner and cuts fractions: at 1.5 the mode box starts 240
    // pixels in and is 480 wide. Fonts do not go below 8, so 14 at a scale of 0.5 becomes 8 and
    // not 7. A font of 0 leaves the control's font alone.
    auto put = [&](int id, int x, int y, int w, int h, int font = 0) {
        DUI::MControl* c = C(id);
        if (c == nullptr) {
            return;
        }
        const int l = left + static_cast<int>(x * s);
        const int t = top + static_cast<int>(y * s);
        c->SetRect({l, t, l + static_cast<int>(w * s), t + static_cast<int>(h * s)});
        if (font > 0) {
            c->SetFontWidth(std::max(8, static_cast<int>(font * s)));
        }
    };
    PlaceBackdrop();
    put(kIdLightTitle, 15, 0, 400, 40, 18);
    put(kIdLightReset, 452, 6, 30, 30);
    put(kIdLightModeLabel, 15, 56, 140, 36, 16);
    put(kIdLightMode, 160, 56, 320, 36, 14);

    // Effect settings: brightness, speed and the colour slots.
    put(kIdLightEffectPicture, 15, 130, 4, 22);
    put(kIdLightEffectLabel, 27, 126, 400, 30, 16);
    put(kIdBrightnessLabel, 15, 180, 120, 30, 14);
    put(kIdBrightnessSlider, 140, 180, 200, 30);
    put(kIdBrightnessValue, 345, 180, 135, 30, 14);
    put(kIdSpeedLabel, 15, 236, 120, 30, 14);
    put(kIdSpeedSlider, 140, 236, 200, 30);
    put(kIdSpeedValue, 345, 236, 135, 30, 14);
    put(kIdSlotsLabel, 15, 296, 400, 30, 14);
    // Slots are 34 wide at steps of 46, which leaves 12 between them; the seventh starts at 291.
    for (int i = 0; i < kSlotCount; ++i) {
        put(kIdFirstSlot + i, 15 + i * 46, 334, 34, 34);
    }

    // The single colour.
    put(kIdLightColourPicture, 15, 446, 4, 22);
    put(kIdColourLabel, 27, 442, 400, 30, 16);
    for (int i = 0; i < kSwatchCount; ++i) {
        put(kIdFirstSwatch + i, 15 + i * 46, 482, 34, 34);
    }
    put(kIdPaletteLabel, 15, 528, 300, 26, 14);
    put(kIdPalette, 15, 558, 230, 88);
    put(kIdColourPreview, 262, 558, 70, 88);
    const std::array<std::pair<int, int>, 3> rows = {{
        {kIdRedLabel, kIdRedEdit},
        {kIdGreenLabel, kIdGreenEdit},
        {kIdBlueLabel, kIdBlueEdit},
    }};
    // The rows start at 558, 589 and 620. The last one ends at 646, level with the palette and the
    // preview.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = 558 + static_cast<int>(i) * 31;
        put(rows[i].first, 350, y, 24, 26, 14);
        put(rows[i].second, 380, y, 100, 26, 14);
    }
}

// Uses the rectangle and scale of the last Layout and the height of the shown mode. The height is
// cut at the bottom of the page and cannot become negative: at scale 1, with top 20 and a page 600
// high, the full 658 shrinks to 580.
void LightingPanel::PlaceBackdrop() {
    DUI::MControl* backdrop = C(kIdLightBackdrop);
    if (backdrop == nullptr) {
        return;
    }
    const int left = 230 - pageRect_.left;
    const int top = 80 - pageRect_.top;
    const int width = static_cast<int>(500 * scale_);
    const int height =
        std::min(static_cast<int>(backdropHeight_ * scale_), std::max(0, pageRect_.Height() - top));
    backdrop->SetRect({left, top, left + width, top + height});
}

// ---------------------------------------------------------------- texts

void LightingPanel::RefreshTexts() {
    // Lets the texts be set without a null check at each call.
    auto title = [this](int id, const std::string& text) {
        if (auto* c = C(id)) {
            c->SetTitle(text);
        }
    };
    title(kIdLightTitle, GetLanText(265));
    title(kIdLightModeLabel, GetLanText(266));
    title(kIdLightEffectLabel, GetLanText(267));
    title(kIdBrightnessLabel, GetLanText(268));
    title(kIdSpeedLabel, GetLanText(269));
    title(kIdColourLabel, GetLanText(270));
    title(kIdPaletteLabel, GetLanText(271));
    title(kIdSlotsLabel, GetLanText(272));
    if (auto* reset = C(kIdLightReset)) {
        reset->SetTooltip(GetLanText(276));
    }
    // The mode names and value texts come in the new language with the panel.
    if (window_ != nullptr && window_->Device().lighting && Profile() > 0) {
        RefreshLightPanel();
    } else {
        // Without lighting or a profile there is no row to read, so the value texts are rebuilt
        // from where the sliders stand.
        if (auto* s = dynamic_cast<DUI::MSliderBase*>(C(kIdBrightnessSlider))) {
            ShowBrightnessValue(s->GetPos());
        }
        if (auto* s = dynamic_cast<DUI::MSliderBase*>(C(kIdSpeedSlider))) {
            ShowSpeedValue(s->GetPos(), false);
        }
    }
}

void LightingPanel::ShowBrightnessValue(int level) {
    if (auto* c = C(kIdBrightnessValue)) {
        c->SetTitle(features::BrightnessText(GetLanText(278), level));
    }
}

void LightingPanel::ShowSpeedValue(int level, bool dragging) {
    if (auto* c = C(kIdSpeedValue)) {
        // While dragging the value follows a full-width colon.
        c->SetTitle(GetLanText(279) + (dragging ? "\xEF\xBC\x9A" : ": ") + std::to_string(level));
    }
}

// ---------------------------------------------------------------- showing

void LightingPanel::DeviceChanged(const CurrentDevice& device) {
    // A device with lighting needs nothing here, as Reload fills the panel for it. For the others
    // mode_ goes to -1, which makes ApplyLightColour stop before it stores a colour.
    if (!device.lighting) {
        // Nothing of another model's lighting stays behind.
        if (auto* combo = dynamic_cast<DUI::MComboBox*>(C(kIdLightMode))) {
            combo->DelAllItems();
        }
        mode_ = -1;
        configFunc_ = 0;
    }
}

// The profile is remembered even when the device has no lighting, so that Profile() is right for
// later calls.
void LightingPanel::Reload(int profile) {
    profile_ = profile;
    if (window_ != nullptr && window_->Device().lighting) {
        RefreshLightPanel();
    }
}

// Rebuilds the mode list from the stored rows, with the mode number as the data of each item, then
// selects the active mode. ShowLightMode reads the mode back from the list, so the selection has
// to come first.
void LightingPanel::RefreshLightPanel() {
    auto* combo = dynamic_cast<DUI::MComboBox*>(C(kIdLightMode));
    if (combo == nullptr || window_ == nullptr) {
        return;
    }
    // The rows were made by the worker's part of the reload.
    std::vector<store::LightSetting> rows;
    window_->Database().LoadLights(Profile(), rows);
    combo->DelAllItems();
    int active = -1;
    for (const store::LightSetting& row : rows) {
        combo->AddItem(features::LightModeCaption(row.reserved), row.mode);
        // If several rows are marked active, the first one counts.
        if (row.status == 1 && active < 0) {
            active = row.mode;
        }
    }
    if (active < 0 || !combo->SelectData(active)) {
        // No mode is active (a model without mode 1): nothing to show until one is chosen.
        ShowNoMode();
        return;
    }
    // The result is not passed to Queue, so a reload sends nothing to the mouse.
    static_cast<void>(ShowLightMode());  // a store failure is traced there
}

// The state of the page when no mode can be shown: no selection, all four groups hidden and the
// backdrop shortened to the mode row.
void LightingPanel::ShowNoMode() {
    if (auto* combo = dynamic_cast<DUI::MComboBox*>(C(kIdLightMode))) {
        combo->SetCurSel(-1);
    }
    mode_ = -1;
    configFunc_ = 0;
    for (Group g : {Group::kBrightness, Group::kSpeed, Group::kSlots, Group::kColour}) {
        ShowGroup(g, false);
    }
    backdropHeight_ = kBackdropModeOnly;
    PlaceBackdrop();
}

// Shows the mode selected in the list and marks it as active in the database. The change is
// returned rather than queued: SelectLightMode queues it after a user's choice, while
// RefreshLightPanel drops it.
features::FeatureChange LightingPanel::ShowLightMode() {
    auto* combo = dynamic_cast<DUI::MComboBox*>(C(kIdLightMode));
    if (combo == nullptr || window_ == nullptr) {
        return features::FeatureChange::Invalid("the lighting page is not created");
    }
    const int mode = static_cast<int>(combo->GetCurData());
    store::LightSetting row;
    // Checked before any member changes, so without a row mode_ and the visible groups stay as
    // they were.
    if (mode < 0 || !window_->Database().GetLight(Profile(), mode, row)) {
        return features::FeatureChange::Invalid("no lighting row for the chosen mode");
    }
    mode_ = mode;
    // The active flag follows the mode shown; sending is the caller's choice.
    features::FeatureChange shown =
        features::SelectLightMode(window_->Database(), Profile(), mode_);
    // A failed store does not stop the display: the row was read already and is shown. The failure
    // is still returned at the end, so Queue can tell the user.
    if (shown.status == features::ChangeStatus::kStoreFailed) {
        Trace(TraceLevel::Warning, "lighting page: " + shown.error);
    }
    configFunc_ = row.config_func;

    // The bits of config_func are independent of each other, and each one is tested for its own
    // group.
    const bool brightness = (configFunc_ & features::kLightUsesBrightness) != 0;
    ShowGroup(Group::kBrightness, brightness);
    if (brightness) {
        if (auto* s = dynamic_cast<DUI::MSliderBase*>(C(kIdBrightnessSlider))) {
            s->SetPos(row.brightness);
        }
        ShowBrightnessValue(row.brightness);
    }
    const bool speed = (configFunc_ & features::kLightUsesSpeed) != 0;
    ShowGroup(Group::kSpeed, speed);
    if (speed) {
        if (auto* s = dynamic_cast<DUI::MSliderBase*>(C(kIdSpeedSlider))) {
            s->SetPos(row.speed);
        }
        ShowSpeedValue(row.speed, false);
    }
    const bool usesSlots = (configFunc_ & features::kLightUsesSlots) != 0;
    // The first slot is checked so that a colour picked next has a slot to go to.
    if (usesSlots) {
        for (int i = 0; i < kSlotCount; ++i) {
            if (auto* b = dynamic_cast<DUI::CColorButton*>(C(kIdFirstSlot + i))) {
                b->SetColor(static_cast<DUI::ColorRef>(row.color_value[i]));
            }
        }
        if (auto* first = dynamic_cast<DUI::CCheckButton*>(C(kIdFirstSlot))) {
            first->SetCheck(true);
        }
    }
    ShowGroup(Group::kSlots, usesSlots);
    const bool colour = (configFunc_ & features::kLightUsesColour) != 0;
    ShowGroup(Group::kColour, colour);
    if (colour) {
        // The colour fields start from the colour the mode has.
        ShowColourFields(row.color_value[0]);
        // A swatch is checked only if it has exactly the mode's colour. If none matches, the loop
        // clears all eight.
        for (int i = 0; i < kSwatchCount; ++i) {
            if (auto* b = dynamic_cast<DUI::CColorButton*>(C(kIdFirstSwatch + i))) {
                if (b->GetColor() == static_cast<DUI::ColorRef>(row.color_value[0])) {
                    b->SetCheck(true);
                    break;
                }
                b->SetCheck(false);
            }
        }
    }
    // The colour group lies lowest, so it asks for the full height whether or not brightness is
    // shown. With brightness alone the height is 430, and with neither it is 170.
    backdropHeight_ = colour ? kBackdropFull : (brightness ? kBackdropEffects : kBackdropModeOnly);
    PlaceBackdrop();
    return shown;
}

// Brings the edits, the preview and the palette to one colour without storing it. For 0xD027FB the
// edits read 251, 39 and 208.
void LightingPanel::ShowColourFields(int colour) {
    const std::array<std::pair<int, int>, 3> channels = {{
        {kIdRedEdit, Red(colour)},
        {kIdGreenEdit, Green(colour)},
        {kIdBlueEdit, Blue(colour)},
    }};
    for (const auto& [id, value] : channels) {
        if (auto* e = dynamic_cast<DUI::MEdit*>(C(id))) {
            e->SetEditText(std::to_string(value));
        }
    }
    if (auto* a = dynamic_cast<DUI::CArea*>(C(kIdColourPreview))) {
        a->SetColor(static_cast<DUI::ColorRef>(colour));
    }
    if (auto* p = dynamic_cast<DUI::MPalette*>(C(kIdPalette))) {
        p->SetSelectColor(static_cast<DUI::ColorRef>(colour));
    }
}

// ---------------------------------------------------------------- events

int LightingPanel::OnControl(int id, int event, std::intptr_t) {
    // Returns 1 for an event that was taken and 0 for one left to others.
    switch (id) {
        case kIdLightMode:
            if (event == DUI::kEventClick) {
                SelectLightMode();
                return 1;
            }
            return 0;
        case kIdLightReset:
            if (event == DUI::kEventClick) {
                ResetLighting();
                return 1;
            }
            return 0;
        // Sliders and palette pass on each event, because their handlers treat moving and clicking
        // differently.
        case kIdBrightnessSlider:
            SetBrightness(event);
            return 1;
        case kIdSpeedSlider:
            SetSpeed(event);
            return 1;
        case kIdPalette:
            PaletteChanged(event);
            return 1;
        case kIdRedEdit:
        case kIdGreenEdit:
        case kIdBlueEdit:
            // Waits for the committed text, so that a half-typed number is not stored.
            if (event == DUI::kEventEditCommitted) {
                RgbEdited(id, event);
                return 1;
            }
            return 0;
        default:
            // Swatches are matched as a range of ids. A click on a slot ends in the 0 below:
            // nothing is stored then, and ApplyLightColour later asks the slots which one is
            // checked.
            if (id >= kIdFirstSwatch && id <= kIdLastSwatch && event == DUI::kEventClick) {
                PickSwatchColour(id);
                return 1;
            }
            return 0;
    }
}

// Runs when the user picks a mode. The list already holds the choice, and ShowLightMode takes it
// from there.
void LightingPanel::SelectLightMode() {
    // A mode without a row writes nothing.
    Queue(ShowLightMode());
}

// While the slider moves only the text follows; the click event stores the level and queues the
// task. One drag thus does not cause a write for every step.
void LightingPanel::SetBrightness(int event) {
    auto* slider = dynamic_cast<DUI::MSliderBase*>(C(kIdBrightnessSlider));
    if (slider == nullptr || window_ == nullptr) {
        return;
    }
    const int level = slider->GetPos();
    if (event == DUI::kEventSliderMoving) {
        ShowBrightnessValue(level);
    } else if (event == DUI::kEventClick) {
        ShowBrightnessValue(level);
        Queue(features::SetLightBrightness(window_->Database(), Profile(), mode_, level));
    }
}

// Splits the events as SetBrightness does: moving changes the text, a click stores the speed for
// mode_.
void LightingPanel::SetSpeed(int event) {
    auto* slider = dynamic_cast<DUI::MSliderBase*>(C(kIdSpeedSlider));
    if (slider == nullptr || window_ == nullptr) {
        return;
    }
    const int level = slider->GetPos();
    if (event == DUI::kEventSliderMoving) {
        ShowSpeedValue(level, true);
    } else if (event == DUI::kEventClick) {
        Queue(features::SetLightSpeed(window_->Database(), Profile(), mode_, level));
    }
}

// The fields are updated first, so edits and palette show the swatch's colour even if no mode is
// there to store it for.
void LightingPanel::PickSwatchColour(int id) {
    auto* swatch = dynamic_cast<DUI::CColorButton*>(C(id));
    if (swatch == nullptr) {
        return;
    }
    const int colour = static_cast<int>(swatch->GetColor());
    ShowColourFields(colour);
    ApplyLightColour(colour);
}

// Follows the palette while it is used and stores the colour on a click only. The edits are filled
// here and not through ShowColourFields, which would also set the selection of the palette the
// colour has just come from.
void LightingPanel::PaletteChanged(int event) {
    auto* palette = dynamic_cast<DUI::MPalette*>(C(kIdPalette));
    if (palette == nullptr) {
        return;
    }
    // The colour now comes from the palette, so no swatch may stay marked as its source.
    for (int id = kIdFirstSwatch; id <= kIdLastSwatch; ++id) {
        if (auto* b = dynamic_cast<DUI::CCheckButton*>(C(id))) {
            b->SetCheck(false);
        }
    }
    const int colour = static_cast<int>(palette->GetSelectColor());
    const std::array<std::pair<int, int>, 3> channels = {{
        {kIdRedEdit, Red(colour)},
        {kIdGreenEdit, Green(colour)},
        {kIdBlueEdit, Blue(colour)},
    }};
    for (const auto& [id, value] : channels) {
        if (auto* e = dynamic_cast<DUI::MEdit*>(C(id))) {
            e->SetEditText(std::to_string(value));
        }
    }
    if (event == DUI::kEventClick) {
        ApplyLightColour(colour);
    }
}

void LightingPanel::RgbEdited(int id, int event) {
    (void)event;
    auto* edit = dynamic_cast<DUI::MEdit*>(C(id));
    if (edit == nullptr) {
        return;
    }
    // The edited field is corrected first: "300" becomes "255" and "007" becomes "7".
    const std::string text = edit->GetEditText();
    const int value = std::clamp(EditNumber(text), 0, 255);
    if (std::to_string(value) != text) {
        edit->SetEditText(std::to_string(value));
    }
    int colour = 0;
    int shift = 0;
    // The colour is built from all three fields, the lowest byte first. Red 255, green 128 and
    // blue 0 give 0x0080FF; a missing field counts as 0.
    for (int channel : {kIdRedEdit, kIdGreenEdit, kIdBlueEdit}) {
        int v = 0;
        if (auto* e = dynamic_cast<DUI::MEdit*>(C(channel))) {
            v = std::clamp(EditNumber(e->GetEditText()), 0, 255);
        }
        colour |= v << shift;
        shift += 8;
    }
    if (auto* p = dynamic_cast<DUI::MPalette*>(C(kIdPalette))) {
        p->SetSelectColor(static_cast<DUI::ColorRef>(colour));
    }
    ApplyLightColour(colour);
}

// The common end of the swatch, palette and edit paths. The preview changes in any case, but
// storing needs a window, a shown mode and its row.
void LightingPanel::ApplyLightColour(int colour) {
    if (auto* a = dynamic_cast<DUI::CArea*>(C(kIdColourPreview))) {
        a->SetColor(static_cast<DUI::ColorRef>(colour));
    }
    if (window_ == nullptr) {
        return;
    }
    store::LightSetting row;
    if (mode_ < 0 || !window_->Database().GetLight(Profile(), mode_, row)) {
        return;
    }
    // Slots are counted from 1, as 0 means that no slot is meant. If the third one is checked, i
    // is 2 and slotOn becomes 3, which also ends the loop. That slot takes the new colour on
    // screen at once.
    int slotOn = 0;
    if ((row.config_func & features::kLightUsesSlots) != 0) {
        for (int i = 0; i < kSlotCount && slotOn == 0; ++i) {
            auto* b = dynamic_cast<DUI::CColorButton*>(C(kIdFirstSlot + i));
            if (b != nullptr && b->GetCheck()) {
                slotOn = i + 1;
                b->SetColor(static_cast<DUI::ColorRef>(colour));
            }
        }
    }
    Queue(features::ApplyLightColour(window_->Database(), Profile(), mode_, colour, slotOn));
}

// Asks first; the answer 2 leaves everything as it is. The reset is given neither database nor
// profile here, so this handler only passes its change on to Queue.
void LightingPanel::ResetLighting() {
    if (window_ == nullptr || ShowMessageBox(GetLanText(275), &window_->Window(), GetLanText(276),
                                             kMessageBoxOkCancel) == 2) {
        return;
    }
    Queue(features::ResetLighting());
}

// The last step of the handlers that change something. An accepted change with a task is pushed to
// the window, followed by the saving notice. Refused changes and those without a task end here
// silently.
void LightingPanel::Queue(const features::FeatureChange& change) {
    if (window_ == nullptr) {
        return;
    }
    // Tested apart from the other refusals, because a failed store is the one the user is told
    // about. No task is pushed then, so the mouse is not asked to take a value that was not saved.
    if (change.status == features::ChangeStatus::kStoreFailed) {
        Trace(TraceLevel::Warning, "lighting page: " + change.error);
        ShowMessageBox(GetLanText(620), &window_->Window(), GetLanText(265), kMessageBoxOk);
        return;
    }
    if (!change.Accepted() || change.task == device::Task::kNone) {
        return;
    }
    window_->PushTask(change.task);
    window_->RequestSavingNotice();
}

}  // namespace pointrix::ui
