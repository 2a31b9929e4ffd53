#include "macros/panels/macro_page/macro_editor_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include "localization/lan_text.h"
#include "macros/macro_naming.h"
#include "macros/macro_types.h"
#include "macros/panels/macro_page/macro_page.h"
#include "macros/panels/macro_page/macro_page_ids.h"
#include "worker/window_messages.h"

namespace pointrix::ui {

using namespace macro_page;

MacroEditorPage::MacroEditorPage(std::unique_ptr<FileChooser> files, KeyCaptureService* keyCapture,
                                 const macros::MonotonicClock* clock)
    : files_(files ? std::move(files) : MakeDesktopFileChooser()),
      ownService_(keyCapture == nullptr ? MakeKeyCaptureService() : nullptr),
      keys_(MakeSharedPageKeyCapture(keyCapture != nullptr ? *keyCapture : *ownService_)),
      ownClock_(clock == nullptr ? std::make_unique<macros::SteadyMillisecondClock>() : nullptr),
      clock_(clock != nullptr ? clock : ownClock_.get()),
      recorder_(*clock_) {}

MacroEditorPage::~MacroEditorPage() {
    keys_->Stop();
}

DUI::MControl* MacroEditorPage::C(int id) const {
    return page_ != nullptr && window_ != nullptr ? window_->Window().FindControl(id) : nullptr;
}

void MacroEditorPage::ShowEventColumns() {
    auto* rows = RecordCtrl();
    if (rows == nullptr || eventColumns_.empty()) {
        return;
    }
    using macros::MacroEventType;
    const std::string key = GetLanText(394);
    const std::string button = GetLanText(393);
    rows->SetColumns(eventColumns_, {{static_cast<int>(MacroEventType::kDelay), GetLanText(395)},
                                     {static_cast<int>(MacroEventType::kKeyDown), key},
                                     {static_cast<int>(MacroEventType::kKeyUp), key},
                                     {static_cast<int>(MacroEventType::kButtonDown), button},
                                     {static_cast<int>(MacroEventType::kButtonUp), button}});
}

DUI::MacroList* MacroEditorPage::List() const {
    return Get<DUI::MacroList>(kMacroList);
}

DUI::CRecordList* MacroEditorPage::RecordCtrl() const {
    return Get<DUI::CRecordList>(kEventList);
}

DUI::MComboBox* MacroEditorPage::ButtonChooser() const {
    return window_ != nullptr ? window_->Window().Get<DUI::MComboBox>(kButtonMacroChooser)
                              : nullptr;
}

int MacroEditorPage::DeviceCode() const {
    // Codes above 200 take fewer repeats.
    return window_ != nullptr ? window_->SelectedModelCode() : 0;
}

std::string MacroEditorPage::ShownName(const std::string& stored) const {
    return macros::ShownMacroName(stored, GetLanText(351), GetLanText(31));
}

// ---------------------------------------------------------------- creation

void MacroEditorPage::Create(DUI::MTabLayout& page, MainWindowServices& window) {
    page_ = &page;
    window_ = &window;
    CreateControls(page);
    RefreshTexts();
    HideEditor();
}

void MacroEditorPage::CreateControls(DUI::MTabLayout& page) {
    auto picture = [&](int id, const char* image) {
        if (auto* c = page.CreateControl("MPicture", id, {})) {
            c->SetImage(image);
        }
    };
    auto text = [&](int id, int font) -> DUI::MControl* {
        auto* c = page.CreateControl("MText", id, {});
        if (c != nullptr) {
            c->SetFontWidth(font);
        }
        return c;
    };
    auto button = [&](int id) {
        if (auto* c = page.CreateControl("MButton", id, {})) {
            c->SetImage("img_button.png", 4);
        }
    };
    picture(kBackdrop, "img_area_bkg.png");
    picture(kCaptionStrip, "img_area_caption.png");
    if (auto* c = text(kPageCaption, 18)) {
        c->SetBold(true);
    }
    picture(kMacroColumn, "img_area_content.png");
    text(kMacroCaption, 16);
    picture(kMacroListBack, "img_area2.png");
    if (auto* list = page.Create<DUI::MacroList>("MacroList", kMacroList, {})) {
        list->SetImage("img_list_bkg.png");
        list->SetEditImage("btn_more.png");
    }
    button(kNewMacro);
    button(kDeleteMacro);
    picture(kEventColumn, "img_area_content.png");
    text(kEventCaption, 16);
    picture(kEventListBack, "img_area2.png");
    picture(kEventStrip, "img_eventcaption.png");
    for (int id : {kColumnEvent, kColumnValue, kColumnKind}) {
        if (auto* c = text(id, 14)) {
            c->SetAlignment(1);
        }
    }
    if (auto* list = page.Create<DUI::CRecordList>("CRecordList", kEventList, {})) {
        list->SetImage("icon\\icon_list.png");
        list->SetRowImage("img_list_bkg.png");
    }
    button(kInsertEvent);
    button(kDeleteEvent);
    button(kDeleteAllEvents);
    picture(kSettingsColumn, "img_area_content.png");
    picture(kEditorBack, "img_area_content.png");
    if (auto* c = page.Create<DUI::CIconButton>("CIconButton", kRecord, {})) {
        c->SetImage("img_button.png", 4);
        c->SetIcon("icon\\icon_rec.png");
    }
    text(kPauseCaption, 16);
    for (int id : {kNoDelayRadio, kRecordedDelayRadio, kFixedDelayRadio}) {
        if (auto* r = page.Create<DUI::CRadioButton>("CRadioButton", id, {})) {
            r->SetGroupName("IDC_MACRO_STC_DELAYSET");
            r->SetCheck(id == kRecordedDelayRadio);
        }
    }
    if (auto* e = page.Create<DUI::MEdit>("MEdit", kPauseField, {})) {
        e->SetEditText("10");
        e->SetMaxLength(5);
        e->SetDigitsOnly(true);
        e->SetEnabled(false);
    }
    if (auto* c = text(kPauseUnit, 14)) {
        c->SetTitle("ms");
    }
    text(kRepeatCaption, 16);
    for (int id : {kLoopARadio, kLoopBRadio, kRepeatRadio}) {
        if (auto* r = page.Create<DUI::CRadioButton>("CRadioButton", id, {})) {
            r->SetGroupName("IDC_MACRO_RADIO_LOOP1");
            r->SetCheck(id == kRepeatRadio);
        }
    }
    if (auto* e = page.Create<DUI::MEdit>("MEdit", kRepeatField, {})) {
        e->SetEditText("1");
        e->SetMaxLength(3);
        e->SetDigitsOnly(true);
    }
    text(kEditorCaption, 16);
    page.CreateControl("MComboBox", kEventKind, {});
    page.CreateControl("MComboBox", kButtonChooser, {});
    if (auto* e = page.Create<DUI::MEdit>("MEdit", kEventValue, {})) {
        e->SetMaxLength(5);
    }
    text(kValueCaption, 16);
    if (auto* c = page.CreateControl("MButton", kMoveUp, {})) {
        c->SetImage("img_recorditem_up.png", 4);
    }
    if (auto* c = page.CreateControl("MButton", kMoveDown, {})) {
        c->SetImage("img_recorditem_down.png", 4);
    }
}

// ---------------------------------------------------------------- layout

void MacroEditorPage::Layout(const DUI::Rect& page, double scale) {
    pageRect_ = page;
    scale_ = scale;
    const double s = scale;
    auto n = [s](double v) { return static_cast<int>(v * s); };
    auto place = [this](int id, int left, int top, int width, int height) {
        if (DUI::MControl* c = C(id)) {
            c->SetRect({left, top, left + width, top + height});
        }
    };
    auto font = [this, n](int id, int size) {
        if (DUI::MControl* c = C(id)) {
            c->SetFontWidth(std::max(9, n(size)));
        }
    };
    // Window positions, in the page's own pixels.
    const int x0 = 230 - page.left;
    const int y0 = 80 - page.top;
    place(kBackdrop, x0, y0, n(1030), n(658));
    place(kPageCaption, x0 + n(15), y0, n(185), n(40));
    font(kPageCaption, 18);

    const int columnTop = y0 + n(50);
    const int listTop = columnTop + n(36);
    // Macro column.
    const int macroLeft = x0 + n(15);
    place(kMacroColumn, macroLeft, columnTop, n(295), n(588));
    place(kMacroCaption, macroLeft + n(20), columnTop, n(255), n(36));
    font(kMacroCaption, 16);
    const int macroBackLeft = macroLeft + n(20);
    place(kMacroListBack, macroBackLeft, listTop, n(255), n(490));
    place(kMacroList, macroBackLeft + 2, listTop + 2, n(255) - 4, n(490) - 4);
    font(kMacroList, 14);
    const int buttonsTop = listTop + n(505);
    place(kNewMacro, macroBackLeft, buttonsTop, n(120), n(30));
    place(kDeleteMacro, macroBackLeft + n(135), buttonsTop, n(120), n(30));

    // Event column.
    const int eventLeft = x0 + n(320);
    place(kEventColumn, eventLeft, columnTop, n(400), n(588));
    place(kEventCaption, eventLeft + n(20), columnTop, n(360), n(36));
    font(kEventCaption, 16);
    const int eventBackLeft = eventLeft + n(20);
    const int eventBackRight = eventBackLeft + n(360);
    place(kEventListBack, eventBackLeft, listTop, n(360), n(490));
    place(kEventStrip, eventBackLeft, listTop, n(360), n(30));
    const std::array columns = {kColumnEvent, kColumnValue, kColumnKind};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        place(columns[i], eventBackLeft + n(120 * static_cast<double>(i)), listTop, n(120), n(30));
        font(columns[i], 14);
    }
    place(kEventList, eventBackLeft + 2, listTop + n(30), n(360) - 4, n(460) - 2);
    font(kEventList, 14);
    // Each row's parts under the three headings.
    eventColumns_ = {n(120) - 2, n(120), n(120) - 2};
    ShowEventColumns();
    place(kDeleteEvent, eventBackRight - n(80), buttonsTop, n(80), n(28));
    place(kDeleteAllEvents, eventBackRight - n(170), buttonsTop, n(80), n(28));
    place(kInsertEvent, eventBackRight - n(260), buttonsTop, n(80), n(28));

    // Settings column.
    const int setLeft = x0 + n(730) + n(20);
    const int setTop = columnTop;
    place(kSettingsColumn, x0 + n(730), setTop, n(280), n(370));
    place(kRecord, setLeft, setTop + n(20), n(160), n(28));
    const int pauseTop = setTop + n(70);
    place(kPauseCaption, setLeft, pauseTop, n(240), n(30));
    font(kPauseCaption, 16);
    const int radio175 = pauseTop + n(34);
    place(kRecordedDelayRadio, setLeft, radio175, n(240), n(30));
    place(kFixedDelayRadio, setLeft, radio175 + n(30), n(150), n(30));
    place(kPauseField, setLeft + n(155), radio175 + n(31), n(60), n(28));
    place(kPauseUnit, setLeft + n(220), radio175 + n(30), n(30), n(30));
    const int repeatTop = radio175 + n(120);
    place(kRepeatCaption, setLeft, repeatTop, n(240), n(30));
    font(kRepeatCaption, 16);
    place(kLoopARadio, setLeft, repeatTop + n(34), n(240), n(30));
    place(kLoopBRadio, setLeft, repeatTop + n(64), n(240), n(30));
    place(kRepeatRadio, setLeft, repeatTop + n(94), n(150), n(30));
    place(kRepeatField, setLeft + n(155), repeatTop + n(95), n(60), n(28));

    // Event editor.
    const int editorTop = y0 + n(430);
    place(kEditorBack, x0 + n(730), editorTop, n(280), n(208));
    place(kEditorCaption, setLeft, editorTop + n(15), n(200), n(30));
    font(kEditorCaption, 16);
    place(kEventKind, setLeft, editorTop + n(50), n(200), n(28));
    place(kValueCaption, setLeft, editorTop + n(95), n(200), n(30));
    font(kValueCaption, 16);
    place(kEventValue, setLeft, editorTop + n(130), n(200), n(28));
    place(kButtonChooser, setLeft, editorTop + n(130), n(200), n(28));
    // Created without a place: the strip, the no-pause radio and the move
    // buttons never show (the row menu moves rows).
    for (int id : {kCaptionStrip, kNoDelayRadio, kMoveUp, kMoveDown}) {
        if (DUI::MControl* c = C(id)) {
            c->SetRect({});
        }
    }
}

// ---------------------------------------------------------------- texts

void MacroEditorPage::RefreshTexts() {
    auto title = [this](int id, const std::string& t) {
        if (DUI::MControl* c = C(id)) {
            c->SetTitle(t);
        }
    };
    title(kPageCaption, GetLanText(350));
    title(kMacroCaption, GetLanText(352));
    title(kEventCaption, GetLanText(355));
    title(kNewMacro, GetLanText(353));
    title(kDeleteMacro, GetLanText(30));
    title(kColumnEvent, GetLanText(388));
    title(kColumnValue, GetLanText(389));
    title(kColumnKind, GetLanText(390));
    ShowEventColumns();
    title(kInsertEvent, GetLanText(39));
    title(kDeleteEvent, GetLanText(357));
    title(kDeleteAllEvents, GetLanText(404));
    title(kRecord, Recording() ? GetLanText(359) : GetLanText(358));
    title(kPauseCaption, GetLanText(360));
    title(kNoDelayRadio, GetLanText(361));
    title(kRecordedDelayRadio, GetLanText(362));
    title(kFixedDelayRadio, GetLanText(363));
    title(kRepeatCaption, GetLanText(364));
    title(kLoopARadio, GetLanText(365));
    title(kLoopBRadio, GetLanText(366));
    title(kRepeatRadio, GetLanText(367));
    title(kEditorCaption, GetLanText(391));
    title(kValueCaption, GetLanText(392));
    if (auto* chooser = Get<DUI::MComboBox>(kButtonChooser)) {
        const int chosen = chooser->GetCurSel();
        chooser->DelAllItems();
        chooser->AddItem(GetLanText(106), 1);
        chooser->AddItem(GetLanText(107), 3);
        chooser->AddItem(GetLanText(108), 2);
        chooser->AddItem(GetLanText(109), 5);
        chooser->AddItem(GetLanText(110), 6);
        chooser->SetCurSel(chosen);
    }
    if (auto* kind = Get<DUI::MComboBox>(kEventKind); kind != nullptr && kind->GetItemCount() > 0) {
        const long long data = kind->GetItemData(0);
        const int number = data == kKindButton ? 393 : data == kKindKey ? 394 : 395;
        kind->SetItemText(0, GetLanText(number));
    }
    if (auto* value = Get<DUI::MEdit>(kEventValue); value != nullptr && !value->IsTypingAllowed()) {
        value->SetTipInfo(GetLanText(385));
    }
}

// ---------------------------------------------------------------- events

int MacroEditorPage::OnControl(int id, int event, std::intptr_t param) {
    if (window_ == nullptr) {
        return 0;
    }
    const int row = static_cast<int>(param);
    switch (id) {
        case kMacroList:
            if (event == DUI::kEventClick) {
                if (auto* list = List(); list != nullptr && row >= 0) {
                    list->SetCurSel(row);
                    if (auto* chooser = ButtonChooser()) {
                        chooser->SetCurSel(row);
                    }
                    LoadMacro(static_cast<int>(list->GetItemData(row)));
                }
            } else if (event == DUI::kEventMacroListMenu) {
                OpenMacroMenu();
            } else if (event == DUI::kEventEditFinished) {
                RenameFinished(row);
            } else {
                return 0;
            }
            return 1;
        case kEventList:
            if (event == DUI::kEventClick) {
                RowClicked(row);
            } else if (event == DUI::kEventRecordListMenu) {
                list_.Select(row);
                OpenRowMenu();
            } else {
                return 0;
            }
            return 1;
        case kPauseField:
            if (event != DUI::kEventEditFinished) {
                return 0;
            }
            PauseFieldLeft();
            return 1;
        case kRepeatField:
            if (event != DUI::kEventEditFinished) {
                return 0;
            }
            RepeatFieldLeft();
            return 1;
        case kEventValue:
            if (event == DUI::kEventFocusGained) {
                ValueFocused();
            } else if (event == DUI::kEventEditFinished) {
                ValueLeft();
            } else {
                return 0;
            }
            return 1;
        default:
            break;
    }
    if (event != DUI::kEventClick) {
        return 0;
    }
    switch (id) {
        case kNewMacro:
            NewMacro();
            return 1;
        case kDeleteMacro:
            DeleteMacro();
            return 1;
        case kInsertEvent:
            OpenInsertMenu();
            return 1;
        case kDeleteEvent:
            DeleteRow();
            return 1;
        case kDeleteAllEvents:
            DeleteAllRows();
            return 1;
        case kRecord:
            ToggleRecording();
            return 1;
        case kNoDelayRadio:
        case kRecordedDelayRadio:
        case kFixedDelayRadio:
        case kLoopARadio:
        case kLoopBRadio:
        case kRepeatRadio:
            RadioChosen(id);
            return 1;
        case kEventKind:
            KindChosen();
            return 1;
        case kButtonChooser:
            ButtonChosen();
            return 1;
        case kMoveUp:
            RowMenu(macros::kMoveUp);
            return 1;
        case kMoveDown:
            RowMenu(macros::kMoveDown);
            return 1;
        default:
            return 0;
    }
}

void MacroEditorPage::OnMenu(unsigned message, std::intptr_t item) {
    const int chosen = static_cast<int>(item);
    switch (message) {
        case gui::kWmMacroListMenu:
            MacroMenu(chosen);
            break;
        case gui::kWmInsertEventMenu:
            InsertMenu(chosen);
            break;
        case gui::kWmRecordListMenu:
            RowMenu(chosen);
            break;
        default:
            break;
    }
}

void MacroEditorPage::Reload(int profile) {
    profile_ = profile;
    ReloadMacroList();
}

void MacroEditorPage::DeviceChanged(const CurrentDevice&) {}

void MacroEditorPage::DeviceOffline() {
    if (Recording()) {
        StopRecording();
    }
}

int MacroEditorPage::SelectedMacro() const {
    auto* list = List();
    if (list == nullptr) {
        return 0;
    }
    const int row = list->GetCurSel();
    const long long id = row >= 0 ? list->GetItemData(row) : 0;
    return id > 0 ? static_cast<int>(id) : 0;
}

}  // namespace pointrix::ui
