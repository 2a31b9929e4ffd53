/*
 * Builds the main window, hands control events to the feature pages and shows what the worker
 * reports about the mice. InitUI creates the controls with empty rectangles, UISize places them
 * and RefreshTexts fills in their texts. A control's event enters at OnMessage, which tries the
 * tab bar, then the route table, then its own buttons; work on a mouse is queued as a task for the
 * worker. Reports come back through the Show and Set methods near the end, and a page not yet
 * built keeps them in its DeferredPage. `selectedCode_`, `selectedOnline_`, `activeProfile_`,
 * `device_` and `lastItemId_` tie these paths together.
 */
#include "ui/main_window/device_main_dlg.h"
#include "device/task_codes.h"

#include <algorithm>
#include <array>

#include "app/startup.h"
#include "features/app_options.h"
#include "localization/lan_text.h"
#include "localization/language_selector.h"
#include "platform/settings_store.h"
#include "store/profile_list.h"
#include "store/settings_database.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/dpi_msg_dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/desktop_url_opener.h"
#include "ui/dui/dui.h"
#include "ui/dui/ui_task_queue.h"
#include "ui/main_window/listed_models.h"
#include "ui/main_window/main_window_ids.h"
#include "ui/main_window/profile_dlg.h"
#include "ui/shell/tray_icon.h"
#include "worker/window_messages.h"

namespace pointrix::ui {

namespace {

using device::Task;

constexpr int kStartDeviceType = 101;

// SetLanguage gives this name to the DUI manager; RefreshTexts reads it back from there and
// applies it to the listed controls.
constexpr const char* kInterfaceFont = "Open Sans Semibold";

// The kinds of calls a page not yet built keeps (the latest of each).
enum PageCall : int {
    // Each page has its own kept list, so pages can share a kind such as kCallReload. Repeating a
    // kind drops the older call and puts the new one last: reload, rate level, reload is replayed
    // as rate level, reload.
    kCallDevice,
    kCallReload,
    kCallSensor,
    kCallRateLevel,
    kCallDpiCount,
    kCallReportRate,
    kCallFirmware,
    kCallReceiver,
};

// The tab pages of the deferred pages, in the order of DeviceMainDlg::Deferred.
constexpr std::array kDeferredPageIds = {kIdButtonPage, kIdDpiPage, kIdMacroPage, kIdLightPage,
                                         kIdVersionPage};

// The events a routed control acts on: a click only, or any.
enum class Events { kClick, kAny };

// The page that answers a routed control. With kNone the routing answers 0, just as for an unknown
// control.
enum class Target { kButtons, kDpi, kMacros, kLighting, kVersion, kSettings, kNone };

// Covers the ids from `first` to `last`, both included. RoutePageEvent stops at the first row that
// holds the id. The ranges below do not overlap, so their order does not matter; an overlapping
// row added later would lose to the one above it.
struct Route {
    int first;
    int last;
    Events events;
    Target target;
};

// Which page handles which control. kNone: the control does nothing.
constexpr std::array kRoutes = {
    Route{67, 68, Events::kClick, Target::kButtons},
    Route{71, 71, Events::kClick, Target::kButtons},
    Route{73, 73, Events::kClick, Target::kButtons},
    Route{75, 75, Events::kClick, Target::kButtons},
    Route{77, 77, Events::kClick, Target::kButtons},
    Route{79, 79, Events::kClick, Target::kButtons},
    Route{81, 81, Events::kClick, Target::kButtons},
    Route{83, 83, Events::kClick, Target::kButtons},
    Route{85, 85, Events::kClick, Target::kButtons},
    Route{87, 87, Events::kClick, Target::kButtons},
    Route{89, 89, Events::kClick, Target::kButtons},
    Route{91, 91, Events::kClick, Target::kButtons},
    Route{98, 98, Events::kClick, Target::kButtons},
    Route{106, 108, Events::kClick, Target::kButtons},
    Route{93, 93, Events::kAny, Target::kButtons},
    Route{102, 102, Events::kAny, Target::kButtons},
    Route{105, 105, Events::kAny, Target::kButtons},
    Route{94, 97, Events::kClick, Target::kNone},
    Route{115, 115, Events::kClick, Target::kDpi},
    Route{118, 118, Events::kClick, Target::kDpi},
    Route{120, 120, Events::kClick, Target::kDpi},
    Route{124, 125, Events::kClick, Target::kDpi},
    Route{129, 130, Events::kClick, Target::kDpi},
    Route{134, 136, Events::kClick, Target::kDpi},
    Route{143, 145, Events::kClick, Target::kDpi},
    Route{116, 117, Events::kAny, Target::kDpi},
    Route{139, 139, Events::kAny, Target::kDpi},
    Route{197, 197, Events::kClick, Target::kLighting},
    Route{201, 201, Events::kClick, Target::kLighting},
    Route{209, 216, Events::kClick, Target::kLighting},
    Route{218, 224, Events::kClick, Target::kNone},
    Route{204, 204, Events::kAny, Target::kLighting},
    Route{207, 207, Events::kAny, Target::kLighting},
    Route{226, 226, Events::kAny, Target::kLighting},
    Route{231, 233, Events::kAny, Target::kLighting},
    Route{156, 156, Events::kAny, Target::kMacros},
    Route{166, 166, Events::kAny, Target::kMacros},
    Route{178, 178, Events::kAny, Target::kMacros},
    Route{184, 184, Events::kAny, Target::kMacros},
    Route{187, 187, Events::kAny, Target::kMacros},
    Route{157, 158, Events::kClick, Target::kMacros},
    Route{167, 169, Events::kClick, Target::kMacros},
    Route{172, 172, Events::kClick, Target::kMacros},
    Route{174, 176, Events::kClick, Target::kMacros},
    Route{181, 183, Events::kClick, Target::kMacros},
    Route{186, 186, Events::kClick, Target::kMacros},
    Route{188, 188, Events::kClick, Target::kMacros},
    Route{190, 191, Events::kClick, Target::kMacros},
    Route{248, 249, Events::kClick, Target::kVersion},
    Route{281, 282, Events::kClick, Target::kSettings},
    Route{286, 287, Events::kClick, Target::kSettings},
    Route{294, 294, Events::kClick, Target::kSettings},
    Route{295, 297, Events::kClick, Target::kSettings},
};

// "v1.05" of a HID release number 0x105, as the about box writes it.
std::string ReleaseText(std::uint32_t releaseNumber) {
    // The formatter gets an empty label, and the first two characters of its result are cut off to
    // leave the bare version. substr throws when the text is shorter than that, so this depends on
    // the formatter's fixed prefix.
    const std::string labelled = FormatReleaseVersion("", releaseNumber);
    return labelled.substr(2);
}

// One tab: the id TabSwitch compares, the number of its caption text, its icon and the id of the
// page area it shows. The text number is kept so that a language change can look the caption up
// again.
struct TabEntry {
    int itemId;
    int textNumber;
    const char* icon;
    int page;
};

// The row number is also the tab index: RefreshTexts and OpenPage use it directly, and
// SelectPageTab(0) and SelectPageTab(1) mean the home and buttons rows. Moving or inserting a row
// changes what those calls open.
constexpr std::array kTabs = {
    TabEntry{kTabHome, 71, "icon\\tab_home.png", kIdHomePage},
    TabEntry{kTabButtons, 72, "icon\\tab_key.png", kIdButtonPage},
    TabEntry{kTabDpi, 73, "icon\\tab_dpi.png", kIdDpiPage},
    TabEntry{kTabMacros, 74, "icon\\tab_macro.png", kIdMacroPage},
    TabEntry{kTabLighting, 75, "icon\\tab_light.png", kIdLightPage},
    TabEntry{kTabVersion, 76, "icon\\tab_set.png", kIdVersionPage},
};

}  // namespace

DeviceMainDlg::DeviceMainDlg(MainWindowSetup setup, FeaturePages pages)
    : setup_(std::move(setup)),
      pages_(std::move(pages)),
      settings_(setup_.settings),
      db_(setup_.database != nullptr ? setup_.database : &store::SettingsDatabase::Instance()),
      urls_(setup_.urls),
      mousePanel_(setup_.mousePanel),
      viewQueue_(DUI::UiTaskQueue::Create()) {
    // Has to come before any use of the pages: PageOf and many methods below dereference them
    // unchecked.
    FillMissingPages(pages_);
    if (urls_ == nullptr) {
        ownUrls_ = DUI::MakeDesktopUrlOpener();
        urls_ = ownUrls_.get();
    }
    if (mousePanel_ == nullptr) {
        mousePanel_ = &noMousePanel_;
    }
    // Filled in the order of kDeferredPageIds, so one index serves for the id table, the Deferred
    // value and this list. Nothing is built yet; the lambda only remembers which page to build,
    // and it holds `this`, so the window must stay at its address.
    for (std::size_t i = 0; i < kDeferredPageIds.size(); ++i) {
        deferred_.emplace_back([this, i] { BuildPage(static_cast<Deferred>(i)); });
    }
    if (settings_ == nullptr) {
        // A local static, so it outlives the window and is shared by each window that was given no
        // settings.
        static SettingsStore unsaved;
        settings_ = &unsaved;
    }
}

// Closes the queue here too, for a window that goes without OnDestroy. Posted calls hold `this`
// and must not run after this point. When OnDestroy has run, this is the second Close on the same
// queue.
DeviceMainDlg::~DeviceMainDlg() {
    viewQueue_->Close();
}

void DeviceMainDlg::OnDestroy() {
    // Nothing the worker queued may reach a window that is going.
    viewQueue_->Close();
}

// The pointers are borrowed; `pages_` keeps the ownership. The settings page is in the list
// although it is not a deferred one, because it takes part in the shared dialog timer as well.
std::vector<FeaturePage*> DeviceMainDlg::AllPages() const {
    return {pages_.buttons.get(),  pages_.dpi.get(),     pages_.macros.get(),
            pages_.lighting.get(), pages_.version.get(), pages_.settings.get()};
}

// ---------------------------------------------------------------- creation

void DeviceMainDlg::InitUI() {
    // The order matters. CreateFrame makes the tab bar that CreateTabs fills, and CreateTabs makes
    // the page areas that the home and settings pages look up by id; without its area a page
    // returns with nothing made. RefreshTexts comes last because it only reaches controls that
    // exist.
    SetDragHeight(50);
    CreateFrame();
    CreateTabs();
    CreateHomePage();
    // The feature pages wait for their first show (BuildShownPage).
    CreateSettingsPage();
    // Before a device is chosen only the device list shows.
    if (auto* tabs = Get<DUI::MTabCtrl>(kIdTabBar)) {
        tabs->SetSelectItem(0);
    }
    ShowTabBar(false);
    ShowDeviceFrame(false);
    RefreshTexts();
}

// The version page is returned after the switch, so that the function has a result on each path. A
// new Deferred value without a case of its own would end up there too.
FeaturePage& DeviceMainDlg::PageOf(Deferred page) const {
    switch (page) {
        case Deferred::kButtons:
            return *pages_.buttons;
        case Deferred::kDpi:
            return *pages_.dpi;
        case Deferred::kMacros:
            return *pages_.macros;
        case Deferred::kLighting:
            return *pages_.lighting;
        case Deferred::kVersion:
            break;
    }
    return *pages_.version;
}

// The build step of a DeferredPage, so it runs once for each page. The kept calls follow when it
// returns: by then the page has its controls, its place when the window size is known, and its
// texts, and DeviceChanged or Reload can fill them.
void DeviceMainDlg::BuildPage(Deferred which) {
    auto* layout = Get<DUI::MTabLayout>(kDeferredPageIds[static_cast<std::size_t>(which)]);
    if (layout == nullptr) {
        return;
    }
    FeaturePage& page = PageOf(which);
    page.Create(*layout, *this);
    // The buttons page has a second area inside its own, with an id of its own, which
    // PlaceButtonArea positions apart from the rest of the page.
    if (which == Deferred::kButtons) {
        if (auto* area = layout->Create<DUI::CArea>("CArea", kIdButtonArea, {})) {
            pages_.buttons->CreateEntryArea(*area);
        }
    }
    // UISize skips pages that are not built, so a page built later takes the last known size here.
    // At 1280 x 800 that is {200, 80, 1260, 750}. Before the first UISize `client_` is empty, and
    // the layout is left to that call.
    if (!client_.IsEmpty()) {
        page.Layout({200, 80, client_.Width() - 20, client_.Height() - 50}, scale_);
        PlaceButtonArea();
    }
    page.RefreshTexts();
}

// The home and settings pages are not in the id table, so for them this finds nothing and does
// nothing. For a deferred page, its kept calls are made before this returns.
void DeviceMainDlg::BuildShownPage(int pageId) {
    for (std::size_t i = 0; i < kDeferredPageIds.size(); ++i) {
        if (kDeferredPageIds[i] == pageId) {
            deferred_[i].EnsureBuilt();
        }
    }
}

// The home and settings pages are made by InitUI rather than deferred, so they count as built; an
// unknown id gives false.
bool DeviceMainDlg::PageBuilt(int page) const {
    for (std::size_t i = 0; i < kDeferredPageIds.size(); ++i) {
        if (kDeferredPageIds[i] == page) {
            return deferred_[i].Built();
        }
    }
    return page == kIdHomePage || page == kIdSettingsPage;
}

// The controls get empty rectangles, because LayoutFrame places them once the window has a size.
// Captions that depend on the language are left to RefreshTexts. Each result is tested, so a
// control that could not be made is left out and the rest still appear.
void DeviceMainDlg::CreateFrame() {
    const DUI::Rect none{};
    if (auto* c = CreateControl("MPicture", kIdBackground, none)) {
        c->SetImage("main_bkg.png");
    }
    if (auto* c = CreateControl("MPicture", kIdDevicePicture, none)) {
        c->SetVisible(false);
    }
    for (int id : {kIdCaptionStrip, kIdBottomStrip}) {
        if (auto* c = CreateControl("MPicture", id, none)) {
            c->SetImage("img_area_caption.png");
        }
    }
    if (auto* c = CreateControl("MText", kIdTitle, none)) {
        c->SetFont("黑体");
        c->SetFontWidth(18);
        c->SetBold(true);
        c->SetAlignment(1);
    }
    if (auto* c = CreateControl("MText", kIdVersion, none)) {
        c->SetTextColor(0xFF969CA8u);
        c->SetFontWidth(13);
    }
    if (auto* c = CreateControl("CTextButton", kIdWebsite, none)) {
        c->SetAlignment(1);
        c->SetFontWidth(13);
    }
    const std::array<std::pair<int, const char*>, 4> sysButtons = {{
        {kIdClose, "sysbtn_close.png"},
        {kIdMinimise, "sysbtn_min.png"},
        {kIdSettings, "sysbtn_setting.png"},
        {kIdMaximise, "sysbtn_maximize.png"},
    }};
    for (const auto& [id, image] : sysButtons) {
        if (auto* c = CreateControl("CImageButton", id, none)) {
            c->SetImage(image, 4);
        }
    }
    if (auto* c = CreateControl("BatteryCtrl", kIdBattery, none)) {
        // CreateControl hands back the base control type, so the battery's own image call needs
        // the cast.
        if (auto* battery = dynamic_cast<DUI::BatteryCtrl*>(c)) {
            battery->SetImages("icon\\icon_battery_bkg.png", "icon\\icon_batteryvalue.png",
                               "icon\\icon_charge.png");
        }
    }
    if (auto* c = CreateControl("CDeviceState", kIdLinkState, none)) {
        c->SetImage("img_area.png");
        c->SetFontWidth(14);
    }
    if (auto* c = CreateControl("CIconButton", kIdProfile, none)) {
        if (auto* icon = dynamic_cast<DUI::CIconButton*>(c)) {
            icon->SetIcon("icon\\icon_arrow_up.png");
        }
        c->SetFontWidth(14);
    }
    if (auto* c = CreateControl("MButton", kIdRestore, none)) {
        c->SetImage("img_button.png", 4);
        c->SetFontWidth(13);
    }
    if (auto* c = CreateControl("MPicture", kIdTabBackground, none)) {
        c->SetImage("img_tab_bkg.png");
    }
    if (auto* c = CreateControl("MTabCtrl", kIdTabBar, none)) {
        c->SetImage("img_tabitem_bkg.png");
    }
    if (auto* c = CreateControl("MPicture", kIdLogo, none)) {
        c->SetImage("logo.png");
    }
}

// The page areas are made even when there is no tab bar, since the home and settings pages and the
// deferred pages look theirs up by id.
void DeviceMainDlg::CreateTabs() {
    auto* tabs = Get<DUI::MTabCtrl>(kIdTabBar);
    for (int id : {kIdHomePage, kIdButtonPage, kIdDpiPage, kIdMacroPage, kIdLightPage,
                   kIdVersionPage, kIdSettingsPage}) {
        // Pages 49 and 50 are visible at first; the tab bar decides from then on.
        CreateArea("MTabLayout", id, {}, {}, id == kIdHomePage || id == kIdButtonPage ? 1 : 0);
    }
    if (tabs == nullptr) {
        return;
    }
    tabs->SetItemSize(190, 60);
    // Each tab item is given the area it shows, so the loop above must have made the areas
    // already.
    for (const TabEntry& t : kTabs) {
        tabs->InsertItem(t.itemId, GetLanText(t.textNumber), t.icon, Get<DUI::MTabLayout>(t.page),
                         4);
    }
}

// The arrows and the no-device notice start hidden. LoadCatalog shows either the list or the
// notice once it knows which models are online.
void DeviceMainDlg::CreateHomePage() {
    auto* page = Get<DUI::MTabLayout>(kIdHomePage);
    if (page == nullptr) {
        return;
    }
    if (auto* list = page->Create<DUI::CDeviceList>("CDeviceList", kIdDeviceList, {})) {
        list->SetImage("area_device.png");
    }
    if (auto* c = page->CreateControl("CImageButton", kIdListPrevious, {})) {
        c->SetImage("img_btn_pre.png", 4);
        c->SetVisible(false);
    }
    if (auto* c = page->CreateControl("CImageButton", kIdListNext, {})) {
        c->SetImage("img_btn_next.png", 4);
        c->SetVisible(false);
    }
    if (auto* c = page->CreateControl("MPicture", kIdNoDevicePicture, {})) {
        c->SetImage("img_area3.png");
        c->SetVisible(false);
    }
    if (auto* c = page->CreateControl("MText", kIdNoDeviceText, {})) {
        c->SetAlignment(1);
        c->SetFontWidth(18);
        c->SetWordWrap(true);
        c->SetVisible(false);
    }
}

// Built at the start and not deferred, so the window can call Layout, Reload and DeviceChanged on
// the settings page directly. The window's own controls are made first; the page then adds its
// options to the same area.
void DeviceMainDlg::CreateSettingsPage() {
    auto* page = Get<DUI::MTabLayout>(kIdSettingsPage);
    if (page == nullptr) {
        return;
    }
    if (auto* c = page->CreateControl("MText", kIdSettingsTitle, {})) {
        c->SetFontWidth(20);
        c->SetBold(true);
    }
    if (auto* c = page->CreateControl("CImageButton", kIdSettingsBack, {})) {
        c->SetImage("img_btn_pre.png", 4);
    }
    if (auto* c = page->CreateControl("MText", kIdLanguageLabel, {})) {
        c->SetFontWidth(16);
        c->SetTextColor(0xFFB8BEC9u);
    }
    // Has to exist before FillLanguages runs, which looks it up by id and returns at once when it
    // is missing.
    page->CreateControl("MComboBox", kIdLanguage, {});
    FillLanguages();
    // The software version and what its check found.
    if (auto* c = page->CreateControl("MText", kIdSoftwareVersion, {})) {
        c->SetFontWidth(16);
        c->SetTextColor(0xFFB8BEC9u);
    }
    if (auto* c = page->CreateControl("MText", kIdSoftwareStatus, {})) {
        c->SetFontWidth(16);
    }
    for (int id : {kIdSoftwareCheck, kIdSettingsRestore}) {
        if (auto* c = page->CreateControl("MButton", id, {})) {
            c->SetImage("img_button.png", 4);
        }
    }
    for (int id : {kIdWebsiteLink, kIdFeedbackLink, kIdQaLink}) {
        if (auto* c = page->CreateControl("CTextButton", id, {})) {
            c->SetFontWidth(14);
        }
    }
    pages_.settings->Create(*page, *this);
}

// Each item carries its language's lcid as data; OnMessage reads that value back when an item is
// chosen. The list is emptied first, so filling it again leaves no duplicates, and the current
// language is selected at the end.
void DeviceMainDlg::FillLanguages() {
    auto* combo = Get<DUI::MComboBox>(kIdLanguage);
    if (combo == nullptr) {
        return;
    }
    combo->DelAllItems();
    const std::vector<LanguageItem> items = LanguageSelectorItems(setup_.languages);
    for (const LanguageItem& item : items) {
        combo->AddItem(std::string(item.caption), item.lcid);
    }
    combo->SelectData(CurrentLanguage());
}

// ---------------------------------------------------------------- layout

void DeviceMainDlg::Place(int id, const DUI::Rect& r) {
    // An id without a control is passed over. The layout can therefore name controls of pages that
    // are not built yet, such as the buttons page's entry area.
    if (DUI::MControl* c = FindControl(id)) {
        c->SetRect(r);
    }
}

// An empty or negative size is ignored, so `scale_` and `client_` keep the last usable size for a
// page that is built later. Both are set before the layout calls, which read them. The scale
// follows the height alone: widening the window moves the right edges but enlarges nothing.
void DeviceMainDlg::UISize(const DUI::Rect& client) {
    const int w = client.Width();
    const int h = client.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    scale_ = h / kDesignHeight;
    client_ = {0, 0, w, h};
    LayoutFrame(w, h);
    LayoutSettingsPage();
    const DUI::Rect featurePage{200, 80, w - 20, h - 50};
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        if (deferred_[i].Built()) {
            PageOf(static_cast<Deferred>(i)).Layout(featurePage, scale_);
        }
    }
    pages_.settings->Layout({1, 50, w - 1, h - 40}, scale_);
}

// Positions are client pixels. The frame keeps fixed sizes and hangs on the window's edges; only
// the no-device notice and the start of the buttons' entry area use the scale.
void DeviceMainDlg::LayoutFrame(int w, int h) {
    const double s = scale_;
    Place(kIdBackground, {0, 0, w, h});
    Place(kIdCaptionStrip, {1, 1, w - 1, 50});
    Place(kIdBottomStrip, {1, h - 50, w - 1, h - 1});
    Place(kIdClose, {w - 50, 10, w - 20, 40});
    Place(kIdMinimise, {w - 82, 10, w - 52, 40});
    Place(kIdSettings, {w - 114, 10, w - 84, 40});
    Place(kIdTitle, {w / 2 - 130, 10, w / 2 + 130, 40});
    Place(kIdLinkState, {25, 11, 165, 38});
    Place(kIdBattery, {w - 130, 50, w - 35, 80});
    Place(kIdVersion, {25, h - 38, 225, h - 12});
    // Centred, 800 wide where the bottom strip has room; never under the
    // version line or the restore button beside it.
    const int linkHalf = std::max(0, std::min({400, w / 2 - 235, (w - 400) - w / 2}));
    // The limits keep 10 pixels free on both sides: the link starts at 235 or later, after the
    // version line ending at 225, and ends at w - 400 or earlier, before the restore button at w -
    // 390. At w = 1280 the half width is min(400, 405, 240) = 240, so the link runs from 400 to
    // 880. At w = 800 or less it is 0 and the link has no width.
    Place(kIdWebsite, {w / 2 - linkHalf, h - 38, w / 2 + linkHalf, h - 12});
    Place(kIdProfile, {w - 170, h - 38, w - 20, h - 12});
    Place(kIdRestore, {w - 390, h - 40, w - 180, h - 10});
    if (auto* logo = FindControl(kIdLogo)) {
        const DUI::Size size = logo->GetImageSize();
        logo->SetRect({10, 70, 10 + size.width, 70 + size.height});
    }
    if (auto* picture = FindControl(kIdDevicePicture)) {
        const DUI::Size size = picture->GetImageSize();
        // A picture without a real image size keeps the rectangle it had. Otherwise its right edge
        // stays 150 pixels from the window's and the image's width decides the left edge.
        if (size.width > 1) {
            picture->SetRect({w - 150 - size.width, 135, w - 150, 135 + size.height});
        }
    }
    // The maximise button keeps its empty rectangle; only its image follows the state.
    if (auto* max = FindControl(kIdMaximise)) {
        const bool maximised = IsMaximized();
        // The image is set again only when the state has changed or there is none yet, so dragging
        // a window edge does not set it at each step.
        if (maximised != maximisedShown_ || max->GetImage().empty()) {
            max->SetImage(maximised ? "sysbtn_restore.png" : "sysbtn_maximize.png", 4);
            maximisedShown_ = maximised;
        }
    }
    Place(kIdTabBackground, {1, 50, 201, h - 50});
    Place(kIdTabBar, {1, 120, 191, 480});
    Place(kIdHomePage, {20, 80, w - 20, h - 50});
    // The feature pages share one rectangle, right of the tab bar, as only one of them is open at
    // a time. UISize hands the same rectangle to the pages that are built.
    for (int id : {kIdButtonPage, kIdDpiPage, kIdMacroPage, kIdLightPage, kIdVersionPage}) {
        Place(id, {200, 80, w - 20, h - 50});
    }
    Place(kIdSettingsPage, {1, 50, w - 1, h - 40});

    // Home page children, in the page's pixels (the page starts at 20, 80).
    const int px = 20;
    const int py = 80;
    // Children are placed relative to their page, so the page's origin is subtracted from the
    // window position. At 1280 x 800 the list lies at window {200, 200, 1080, 700}, which becomes
    // {180, 120, 1060, 620} in the page.
    Place(kIdDeviceList, {200 - px, 200 - py, w - 200 - px, h - 100 - py});
    Place(kIdListPrevious, {150 - px, h / 2 - 20 - py, 190 - px, h / 2 + 20 - py});
    Place(kIdListNext, {w - 190 - px, h / 2 - 20 - py, w - 150 - px, h / 2 + 20 - py});
    const int noW = static_cast<int>(500 * s);
    const int noH = static_cast<int>(80 * s);
    const int noTop = static_cast<int>(200 * s);
    // The right edge is the left edge plus the full width, not the centre plus half of it, so an
    // odd width loses no pixel to the division: 501 wide at w = 1280 gives 390 to 891 in window
    // pixels. The picture and the text take the same rectangle, so they cover each other exactly.
    const DUI::Rect noDevice{w / 2 - noW / 2 - px, noTop - py, w / 2 - noW / 2 + noW - px,
                             noTop + noH - py};
    Place(kIdNoDevicePicture, noDevice);
    Place(kIdNoDeviceText, noDevice);

    // Repeated on each resize because the area's bottom edge follows the client height and its
    // corner follows the scale.
    PlaceButtonArea();
}

void DeviceMainDlg::PlaceButtonArea() {
    // The buttons page's entry area, in page 50's pixels (it starts at 200, 80).
    const int areaLeft = 230 + static_cast<int>(250 * scale_);
    const int areaTop = 80 + static_cast<int>(50 * scale_);
    // At scale 1 and a client height of 800 the area starts at window (480, 130), which gives
    // {280, 50, 880, 670} in the page. The scale moves the corner only; the width stays 600. The
    // height comes from `client_`, so a size must be known before this is useful.
    Place(kIdButtonArea,
          {areaLeft - 200, areaTop - 80, areaLeft + 600 - 200, client_.Height() - 50 - 80});
}

void DeviceMainDlg::LayoutSettingsPage() {
    // Fixed window positions: a left column at x 100, the options from x 400,
    // rows from y 150; the page starts at (1, 50).
    auto place = [this](int id, int left, int top, int right, int bottom) {
        // Takes window positions and turns them into page positions: the back button at (222, 76)
        // goes to (221, 26) in the page. Nothing here depends on the scale or the window size, so
        // the rows stay put when the window grows.
        Place(id, {left - 1, top - 50, right - 1, bottom - 50});
    };
    // Beside the logo: the back button and the page title.
    place(kIdSettingsBack, 222, 76, 252, 106);
    place(kIdSettingsTitle, 262, 71, 762, 111);
    place(kIdLanguageLabel, 100, 150, 390, 182);
    place(kIdLanguage, 400, 150, 640, 182);
    // Below the option groups (which end at y 416).
    place(kIdSoftwareVersion, 100, 426, 390, 458);
    place(kIdSoftwareStatus, 400, 426, 1200, 458);
    place(kIdSoftwareCheck, 400, 470, 560, 502);
    place(kIdSettingsRestore, 580, 470, 740, 502);
    place(kIdWebsiteLink, 100, 594, 330, 626);
    place(kIdFeedbackLink, 340, 594, 570, 626);
    place(kIdQaLink, 580, 594, 810, 626);
}

// ---------------------------------------------------------------- texts

void DeviceMainDlg::SetLanguage(int lcid) {
    // The language and the font name are changed before the refresh, because RefreshTexts reads
    // both back while it sets the captions.
    ChangeLanguage(*settings_, lcid);
    DUI::Manager::SetFontName(kInterfaceFont);
    RefreshTexts();
}

// Sets the window's texts again from their numbers; it runs at creation, after a language change
// and on kWmRefreshTexts. A control with a translated caption needs a line here, or it keeps the
// old language. Deferred pages that are not built are skipped, since BuildPage refreshes a page as
// it is made.
void DeviceMainDlg::RefreshTexts() {
    auto title = [this](int id, const std::string& text) {
        if (auto* c = FindControl(id)) {
            c->SetTitle(text);
        }
    };
    auto tip = [this](int id, const std::string& text) {
        if (auto* c = FindControl(id)) {
            c->SetTooltip(text);
        }
    };
    title(kIdTitle, GetLanText(1));
    title(kIdWebsite, GetLanText(2));
    tip(kIdClose, GetLanText(5));
    tip(kIdMinimise, GetLanText(6));
    tip(kIdMaximise, GetLanText(7));
    tip(kIdSettings, GetLanText(11));
    tip(kIdListPrevious, GetLanText(85));
    tip(kIdListNext, GetLanText(86));
    // The state changes while the program runs, so its text number is remembered by SetStateText
    // and looked up here in the new language.
    title(kIdLinkState, GetLanText(stateTextNumber_));
    title(kIdRestore, GetLanText(558));
    title(kIdNoDeviceText, GetLanText(56));
    if (auto* list = Get<DUI::CDeviceList>(kIdDeviceList)) {
        list->SetVersionCaption(GetLanText(15));
    }
    if (auto* tabs = Get<DUI::MTabCtrl>(kIdTabBar)) {
        for (std::size_t i = 0; i < kTabs.size(); ++i) {
            tabs->SetItemText(static_cast<int>(i), GetLanText(kTabs[i].textNumber));
        }
    }
    title(kIdSettingsTitle, GetLanText(76));
    title(kIdLanguageLabel, GetLanText(600));
    title(kIdSoftwareCheck, GetLanText(612));
    title(kIdSettingsRestore, GetLanText(611));
    title(kIdWebsiteLink, GetLanText(3));
    title(kIdFeedbackLink, GetLanText(615));
    title(kIdQaLink, GetLanText(616));
    if (auto* combo = Get<DUI::MComboBox>(kIdLanguage)) {
        // Keeps the box in step with the language in use, also when the change did not come from
        // the box itself.
        combo->SelectData(CurrentLanguage());
    }
    ShowVersionLine();
    ShowProfileCaption();
    const std::string font = DUI::Manager::GetFontName();
    // Without a font name the controls keep the fonts they were created with. The title is not in
    // the list: CreateFrame gave it a font of its own.
    if (!font.empty()) {
        for (int id :
             {kIdVersion, kIdWebsite, kIdLinkState, kIdProfile, kIdRestore, kIdNoDeviceText,
              kIdSettingsTitle, kIdLanguageLabel, kIdSoftwareVersion, kIdSoftwareStatus}) {
            if (auto* c = FindControl(id)) {
                c->SetFont(font);
            }
        }
    }
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        if (deferred_[i].Built()) {
            PageOf(static_cast<Deferred>(i)).RefreshTexts();
        }
    }
    pages_.settings->RefreshTexts();
}

// Fills the bottom strip and the settings page with the same line. Until the catalog has given a
// version the line is empty; a version of 1.2.0 gives the caption followed by ": v1.2.0".
// LoadCatalog calls this once the version may be known, RefreshTexts when the caption's language
// changes.
void DeviceMainDlg::ShowVersionLine() {
    const SoftwareInfo& software = catalog_.Software();
    const std::string line =
        software.versionSet ? GetLanText(17) + ": v" + software.version : std::string();
    if (auto* c = FindControl(kIdVersion)) {
        c->SetTitle(line);
    }
    if (auto* c = FindControl(kIdSoftwareVersion)) {
        c->SetTitle(line);
    }
}

void DeviceMainDlg::ShowProfileCaption() {
    auto* button = FindControl(kIdProfile);
    if (button == nullptr) {
        return;
    }
    // Stays empty when no profile is active, the store is closed or it has no such profile; the
    // display name is then made from the empty name and text 61.
    std::string name;
    if (activeProfile_ > 0 && db_->IsOpen()) {
        db_->GetProfileName(activeProfile_, name);
    }
    button->SetTitle(store::ProfileDisplayName(name, GetLanText(61)));
}

// ---------------------------------------------------------------- catalog

void DeviceMainDlg::StoreDeviceType() {
    // Every start begins from the same first choice; the refresh then picks a connected model.
    settings_->WriteDeviceType(kStartDeviceType);
}

// Without a product directory the catalog stays as it is and the list is made from that. The home
// page must exist by now, or only the version line is updated.
void DeviceMainDlg::LoadCatalog() {
    if (!setup_.productDir.empty()) {
        catalog_.Load(setup_.productDir);
    }
    ShowVersionLine();
    auto* list = Get<DUI::CDeviceList>(kIdDeviceList);
    if (list == nullptr) {
        return;
    }
    // Emptied first, so loading a second time does not list the models twice.
    list->DeleteAllDevices();
    for (const gui::ListedModel& m : gui::ListedModels(catalog_, std::nullopt)) {
        list->AddDevice(m.name, m.code, m.picture);
        list->SetDeviceState(m.code, m.linkKind, m.online);
    }
    // The device list, or the notice when no supported mouse is online.
    const bool any = AnyDeviceConnected();
    ShowNoDevice(!any);
    ShowDeviceList(any);
}

void DeviceMainDlg::ReleaseCatalog() {
    catalog_.Clear();
}

// Goes by the online marks in the device list, as last set through SetDeviceState; it does not ask
// the worker. Without a list the answer is no.
bool DeviceMainDlg::AnyDeviceConnected() const {
    const auto* list = Get<DUI::CDeviceList>(kIdDeviceList);
    if (list == nullptr) {
        return false;
    }
    for (int i = 0; i < list->GetDeviceCount(); ++i) {
        if (list->GetDevice(i)->online) {
            return true;
        }
    }
    return false;
}

// Takes the first model in list order that is online by cable and looks up the release number
// SetDeviceVersion kept for it. The search ends at that model even when no number was kept, so the
// result is then 0, as it is when nothing is on a cable.
unsigned DeviceMainDlg::AboutReleaseNumber() const {
    const auto* list = Get<DUI::CDeviceList>(kIdDeviceList);
    for (int i = 0; list != nullptr && i < list->GetDeviceCount(); ++i) {
        const DUI::CDeviceList::Device* d = list->GetDevice(i);
        if (d->online && d->linkKind == ConnectionMode::kCable) {
            const auto it = releases_.find(d->code);
            return it != releases_.end() ? it->second : 0;
        }
    }
    return 0;
}

bool DeviceMainDlg::TrayPresent() const {
    return Tray() != nullptr && Tray()->IsShown();
}

// ---------------------------------------------------------------- services

void DeviceMainDlg::PushTask(device::Task task) {
    // Without a worker the task is dropped, so callers need not check for one.
    if (Worker() != nullptr) {
        Worker()->PushTask(task);
    }
}

// ShowDpiTip casts the popup back to DPIMsgDlg; returning another type here would end the DPI
// notices without an error.
std::unique_ptr<DUI::MDialog> DeviceMainDlg::MakeDpiPopup() {
    return std::make_unique<DPIMsgDlg>();
}

// Follows the flag of the device last given to ShowCurrentDevice. The notice needs a popup that
// exists and has its window, and is skipped otherwise.
void DeviceMainDlg::ShowDpiTip(int dpi) {
    if (!device_.flags.showDpiTips) {
        return;
    }
    if (auto* tip = dynamic_cast<DPIMsgDlg*>(DpiPopup()); tip != nullptr && tip->IsCreated()) {
        tip->ShowTip(dpi);
    }
}

// An empty path means there is no description to read: either there is no product directory or no
// device attribute has been reported.
std::filesystem::path DeviceMainDlg::DescriptionFile() const {
    if (setup_.productDir.empty() || device_.deviceAttr.empty()) {
        return {};
    }
    return DescriptionFilePath(setup_.productDir, device_.deviceAttr);
}

void DeviceMainDlg::RequestSavingNotice() {
    if (device_.flags.showSaveTips) {
        ShowSavingNotice();
    }
}

// ---------------------------------------------------------------- visibility

void DeviceMainDlg::ShowTabBar(bool shown) {
    // The bar and its background go together. The page areas are not touched, so hiding the bar
    // alone does not close a page.
    for (int id : {kIdTabBackground, kIdTabBar}) {
        if (auto* c = FindControl(id)) {
            c->SetVisible(shown);
        }
    }
}

// These controls speak of the chosen device, so they are hidden on the home page and while no
// device is there. SelectPageTab shows them again for the other tabs.
void DeviceMainDlg::ShowDeviceFrame(bool shown) {
    for (int id : {kIdDevicePicture, kIdLinkState, kIdProfile, kIdRestore, kIdBattery}) {
        if (auto* c = FindControl(id)) {
            c->SetVisible(shown);
        }
    }
}

void DeviceMainDlg::ShowNoDevice(bool noDevice) {
    for (int id : {kIdNoDevicePicture, kIdNoDeviceText}) {
        if (auto* c = FindControl(id)) {
            c->SetVisible(noDevice);
        }
    }
}

// ---------------------------------------------------------------- events

int DeviceMainDlg::RoutePageEvent(int id, int event, std::intptr_t param) {
    // A result of 0 means the event was not taken, and OnMessage goes on to its own buttons. A
    // click on control 107 falls into the row 106 to 108 and reaches the buttons page; another
    // event on it stops at the click test below.
    for (const Route& r : kRoutes) {
        if (id < r.first || id > r.last) {
            continue;
        }
        if (r.events == Events::kClick && event != DUI::kEventClick) {
            return 0;
        }
        FeaturePage* page = nullptr;
        switch (r.target) {
            case Target::kButtons:
                page = pages_.buttons.get();
                break;
            case Target::kDpi:
                page = pages_.dpi.get();
                break;
            case Target::kMacros:
                page = pages_.macros.get();
                break;
            case Target::kLighting:
                page = pages_.lighting.get();
                break;
            case Target::kVersion:
                page = pages_.version.get();
                break;
            case Target::kSettings:
                page = pages_.settings.get();
                break;
            case Target::kNone:
                return 0;
        }
        return page != nullptr ? page->OnControl(id, event, param) : 0;
    }
    return 0;
}

// The tab bar is asked first and for any event, with `param` as the tab index. Next comes the
// route table, whose result ends the matter when it is not 0. Only clicks go on to the window's
// own controls, so a choice in the language box has to arrive as a click too.
int DeviceMainDlg::OnMessage(int id, int event, std::intptr_t param) {
    if (id == kIdTabBar) {
        TabSwitch(static_cast<int>(param));
        return 1;
    }
    if (const int routed = RoutePageEvent(id, event, param); routed != 0) {
        return routed;
    }
    if (event != DUI::kEventClick) {
        return 0;
    }
    switch (id) {
        case kIdWebsite:
        case kIdWebsiteLink:
            OpenLink(catalog_.Software().website);
            return 1;
        case kIdFeedbackLink:
            OpenLink(catalog_.Software().feedback);
            return 1;
        case kIdQaLink:
            OpenLink(catalog_.Software().qa);
            return 1;
        case kIdClose:
            CloseButton();
            return 1;
        case kIdMinimise:
            Minimize();
            return 1;
        case kIdSettings:
            OpenSettingsPage();
            return 1;
        case kIdMaximise:
            ToggleMaximize();
            return 1;
        case kIdProfile:
            OpenProfileDialog();
            return 1;
        case kIdRestore:
        case kIdVersionRestore:
        case kIdSettingsRestore:
            RestoreFactorySettings();
            return 1;
        case kIdDeviceList:
            // `param` is the model code here, not a position in the list.
            SelectDevice(static_cast<int>(param));
            return 1;
        case kIdListPrevious:
        case kIdListNext:
            if (auto* list = Get<DUI::CDeviceList>(kIdDeviceList)) {
                if (id == kIdListPrevious) {
                    list->PrevPage();
                } else {
                    list->NextPage();
                }
                // Turning the page chooses nothing: the list's selection is dropped while
                // `selectedCode_` keeps the model in use.
                list->SetSelectIndex(-1);
            }
            return 1;
        case kIdMousePanel:
            OpenMousePanel();
            return 1;
        case kIdSoftwareCheck:
            PushTask(Task::kSoftwareCheck);
            return 1;
        case kIdSettingsBack:
            BackFromSettings();
            return 1;
        case kIdLanguage:
            if (auto* combo = Get<DUI::MComboBox>(kIdLanguage); combo != nullptr) {
                const long long lcid = combo->GetCurData();
                // FillLanguages stored the lcid as the item's data; zero or less is taken as no
                // choice and leaves the language alone.
                if (lcid > 0) {
                    SetLanguage(static_cast<int>(lcid));
                }
            }
            return 1;
        default:
            return 0;
    }
}

// Does what a change of tab needs besides the tab control's own selection; it runs for a click on
// the bar and from SelectPageTab. The settings page is closed first, even if the index turns out
// to be unknown, and the caption buttons hidden for it return.
void DeviceMainDlg::TabSwitch(int index) {
    if (auto* settingsPage = FindControl(kIdSettingsPage);
        settingsPage != nullptr && settingsPage->IsVisible()) {
        settingsPage->SetVisible(false);
        for (int id : {kIdClose, kIdMinimise, kIdSettings, kIdMaximise}) {
            if (auto* c = FindControl(id)) {
                c->SetVisible(true);
            }
        }
    }
    auto* tabs = Get<DUI::MTabCtrl>(kIdTabBar);
    const int itemId = tabs != nullptr ? tabs->GetItemID(index) : -1;
    if (itemId < 0) {
        return;
    }
    // `lastItemId_` still names the tab being left. The picture and battery are shown before the
    // home test below, which hides them again when home is the new tab; the other way round they
    // would stay visible there.
    if (lastItemId_ == kTabHome) {
        if (auto* c = FindControl(kIdDevicePicture)) {
            c->SetVisible(true);
        }
    }
    if (auto* c = FindControl(kIdBattery)) {
        c->SetVisible(true);
    }
    if (itemId == kTabHome) {
        ShowTabBar(false);
        ShowDeviceFrame(false);
    }
    // The page is built at its first show, with the calls kept for it. The home row passes through
    // here as well, but it has nothing deferred.
    for (const TabEntry& t : kTabs) {
        if (t.itemId == itemId) {
            BuildShownPage(t.page);
        }
    }
    // Written last, since the test above needs the previous value. BackFromSettings reads it to
    // tell whether a device page was open.
    lastItemId_ = itemId;
}

// Opens a tab from code rather than from a click: selects it in the bar, runs TabSwitch and then
// brings back the bar and the device controls. An index the bar refuses changes nothing. For a
// model without lighting, SelectPageTab(4) turns into 0 and opens the home page.
void DeviceMainDlg::SelectPageTab(int index) {
    auto* tabs = Get<DUI::MTabCtrl>(kIdTabBar);
    if (tabs != nullptr && index >= 0 && index < tabs->GetItemCount() &&
        !tabs->IsItemVisible(index)) {
        index = 0;  // a page the model does not have: the first tab instead
    }
    if (tabs == nullptr || !tabs->SetSelectItem(index)) {
        return;
    }
    TabSwitch(index);
    // TabSwitch hides the bar and the device controls for home but does not show them for other
    // tabs, so this has to follow it.
    if (tabs->GetItemID(index) != kTabHome) {
        ShowTabBar(true);
        ShowDeviceFrame(true);
    }
}

// Handles the choice of a model in the device list. Only an entry that is online counts; for
// another one the user gets a message and the list goes back to marking the model in use. A chosen
// model is stored, the worker is told, and the buttons tab opens.
void DeviceMainDlg::SelectDevice(int code) {
    const auto* list = Get<DUI::CDeviceList>(kIdDeviceList);
    const DUI::CDeviceList::Device* chosen = nullptr;
    for (int i = 0; list != nullptr && i < list->GetDeviceCount(); ++i) {
        if (list->GetDevice(i)->code == code && list->GetDevice(i)->online) {
            chosen = list->GetDevice(i);
        }
    }
    if (chosen == nullptr) {
        ShowMessageBox(GetLanText(56), this, GetLanText(57), kMessageBoxOk);
        // The refused model is not the chosen one.
        if (auto* offered = Get<DUI::CDeviceList>(kIdDeviceList)) {
            offered->SetSelectIndex(-1);
            offered->SetSelectDevice(selectedCode_);
        }
        return;
    }
    // Copied now, so that nothing below still needs the pointer to the list's entry.
    const ConnectionMode linkKind = chosen->linkKind;
    if (code != selectedCode_) {
        // The worker alone talks to the mice: it switches on its next refresh.
        selectedCode_ = code;
        settings_->WriteDeviceType(code);
        PushTask(Task::kArrivalRefresh);
    }
    // Texts 51 and 52 are the two numbers SetStateText counts as online, so either branch opens
    // the way to the profile dialog and the factory reset. Over the receiver a reload is queued as
    // well, even when the model was already the chosen one.
    if (linkKind == ConnectionMode::kReceiver) {
        SetStateText(52, GetLanText(52));
        PushTask(Task::kReload);
    } else {
        SetStateText(51, GetLanText(51));
    }
    SelectPageTab(1);
}

// The settings page does not belong to the tab bar, so the pages are hidden by hand here.
// `lastItemId_` is left alone: it tells BackFromSettings where the user came from. The close and
// minimise buttons stay usable.
void DeviceMainDlg::OpenSettingsPage() {
    ShowTabBar(false);
    // The settings page covers the pages; a tab choice or the back button brings one back.
    for (int id :
         {kIdHomePage, kIdButtonPage, kIdDpiPage, kIdMacroPage, kIdLightPage, kIdVersionPage}) {
        if (auto* c = FindControl(id)) {
            c->SetVisible(false);
        }
    }
    for (int id : {kIdDevicePicture, kIdBattery, kIdSettings, kIdMaximise}) {
        if (auto* c = FindControl(id)) {
            c->SetVisible(false);
        }
    }
    if (auto* c = FindControl(kIdSettingsPage)) {
        c->SetVisible(true);
    }
}

// The settings page is already hidden when TabSwitch runs, so TabSwitch does not bring back the
// two caption buttons; that happens here. The picture and battery return through SelectPageTab.
void DeviceMainDlg::BackFromSettings() {
    if (auto* c = FindControl(kIdSettingsPage)) {
        c->SetVisible(false);
    }
    for (int id : {kIdSettings, kIdMaximise}) {
        if (auto* c = FindControl(id)) {
            c->SetVisible(true);
        }
    }
    // A device page comes back only if a device is still online and the user did not come from
    // home. It is the fixed tab kBackTabIndex, not necessarily the one that was open before.
    if (AnyDeviceConnected() && lastItemId_ != kTabHome) {
        SelectPageTab(kBackTabIndex);
    } else {
        SelectPageTab(0);
        // OpenSettingsPage hid the home page directly, so it is also shown directly, whatever the
        // tab control did with a tab that was already selected.
        if (auto* c = FindControl(kIdHomePage)) {
            c->SetVisible(true);
        }
    }
}

void DeviceMainDlg::CloseButton() {
    // Without a tray icon a hidden window could not be brought back.
    if (features::CloseButtonHides(*settings_) && TrayPresent()) {
        ShowWindow(false);
        return;
    }
    Quit();
}

// The links come from the catalog's software entry; one it does not give is empty, and the click
// then does nothing.
void DeviceMainDlg::OpenLink(const std::string& url) {
    if (!url.empty()) {
        urls_->Open(url);
    }
}

void DeviceMainDlg::OpenMousePanel() {
    const MouseSettingsLauncher::Outcome outcome = mousePanel_->Launch();
    switch (outcome.result) {
        case MouseSettingsLauncher::Result::kStarted:
            break;
        case MouseSettingsLauncher::Result::kNotFound:
            ShowMessageBox(GetLanText(618), this, GetLanText(535), kMessageBoxOk);
            break;
        case MouseSettingsLauncher::Result::kFailed:
            ShowMessageBox(GetLanText(619) + "\n" + outcome.tool, this, GetLanText(535),
                           kMessageBoxOk);
            break;
    }
}

// Opens the profile chooser above its button and stays here until it closes. `profileDlg_` points
// to the dialog on this stack while it is open: it keeps a second chooser from opening and lets
// ClosePopups cancel this one.
void DeviceMainDlg::OpenProfileDialog() {
    if (!selectedOnline_) {
        ShowMessageBox(GetLanText(57), this, GetLanText(576), kMessageBoxOk);
        return;
    }
    auto* button = FindControl(kIdProfile);
    if (button == nullptr || profileDlg_ != nullptr) {
        return;
    }
    const DUI::Rect window = GetWindowRect();
    const DUI::Rect b = button->GetRect();
    // The chooser is as wide as the button, 205 pixels high and ends 5 above it. With the window
    // at (100, 50) and a client size of 1280 x 800 the button is {1110, 762, 1260, 788}, which
    // gives the screen rectangle {1210, 602, 1360, 807}.
    const DUI::Rect screen{window.left + b.left, window.top + b.top - 210, window.left + b.right,
                           window.top + b.top - 5};
    ProfileDlg dlg(*db_, GetDispatcher(), activeProfile_);
    profileDlg_ = &dlg;
    if (chooserHook_) {
        chooserHook_(dlg);
    }
    dlg.Open(this, screen);
    // Cleared as soon as Open returns, before the window goes, so that ClosePopups cannot reach a
    // dialog that has ended and will soon leave the stack.
    profileDlg_ = nullptr;
    dlg.DestroyWindow();
}

// Makes a profile active from outside the chooser. Unlike SwitchProfile it does not ask whether
// the mouse is online and gives no notice about buttons left out; it does ask that the store is
// open and knows the profile.
bool DeviceMainDlg::ChooseProfile(int profile) {
    std::string name;
    if (profile <= 0 || !db_->IsOpen() || !db_->GetProfileName(profile, name)) {
        return false;
    }
    return ProfileChosen(profile);
}

// The common way to change profile, used by ChooseProfile, SwitchProfile and the chooser's
// message. The store is changed first and the window follows only if that worked, so a refusal
// leaves both on the old profile. Then the write to the mouse is queued, and the reload of the
// pages after it.
bool DeviceMainDlg::ProfileChosen(int profile) {
    std::string name;
    if (profile <= 0 || !db_->GetProfileName(profile, name)) {
        return false;  // not a profile of this model's store
    }
    if (!db_->SetActiveProfile(profile)) {
        return false;  // the store keeps the previous one; so does the window
    }
    activeProfile_ = profile;
    ShowProfileCaption();
    // A write still waiting sends the profile active when it runs: switches
    // in a row never queue a second one.
    if (Worker() != nullptr) {
        Worker()->PushTaskUnlessWaiting(Task::kWriteAll);
        // The pages show the new profile once the worker has reloaded them.
        Worker()->PushTaskUnlessWaiting(Task::kReload);
    }
    // True means the store took the profile; without a worker that still holds, although nothing
    // has been queued for the mouse.
    return true;
}

void DeviceMainDlg::AppProfilesEdited() {
    pages_.settings->Reload(activeProfile_);
}

// Needs the mouse to be online, as the profile is to be written to it. The notice is marked as
// automatic, so that it can be told from a write the user asked for.
bool DeviceMainDlg::SwitchProfile(int profile) {
    if (!selectedOnline_ || !ProfileChosen(profile)) {
        return false;
    }
    TellButtonsLeftOut(profile, macros::LeftOutButtonsNotice::Write::kAutomatic);
    return true;
}

void DeviceMainDlg::TellButtonsLeftOut(int profile, macros::LeftOutButtonsNotice::Write how) {
    // The notice object decides from the store, the device, the profile and the kind of write
    // whether there is something to say; an empty text means there is not. The text is copied into
    // the posted call, which runs after this function has returned.
    const std::string text = leftOutNotice_.Next(*db_, device_.deviceAttr, profile, how);
    if (text.empty()) {
        return;
    }
    // Not from inside a chooser's or a switcher's handler: a message box runs its own loop.
    viewQueue_->Post([this, text] { ShowMessageBox(text, this, GetLanText(355), kMessageBoxOk); });
}

// Reached from three restore buttons: in the frame, on the version page and on the settings page.
// It needs the mouse online and the user's consent, and it only queues the reset; the worker
// carries it out later.
void DeviceMainDlg::RestoreFactorySettings() {
    if (!selectedOnline_) {
        ShowMessageBox(GetLanText(57), this, GetLanText(576), kMessageBoxOk);
        return;
    }
    // Only the answer 2 stops the reset; any other result goes ahead.
    if (ShowMessageBox(GetLanText(571), this, GetLanText(570), kMessageBoxOkCancel) == 2) {
        return;
    }
    // Runs before the reset is queued, so the hook is finished before the worker can start on that
    // task.
    if (forgetSettingsRead_) {
        forgetSettingsRead_();
    }
    PushTask(Task::kDeviceFactoryReset);
    RequestSavingNotice();
}

// ---------------------------------------------------------------- messages

std::intptr_t DeviceMainDlg::OnWindowMessage(unsigned message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    // Takes messages posted to the window by the worker and the dialogs. A message known here
    // gives 1, even when nothing came of it, as with a profile the store refuses; the others go to
    // the shell.
    switch (message) {
        case gui::kWmUpdateAvailable:
            // The hook hears of the update before the offer opens.
            if (updateFoundHook_) {
                updateFoundHook_(static_cast<int>(wParam));
            }
            // The offer is a dialog of the version page's, shown on any page.
            Slot(Deferred::kVersion).EnsureBuilt();
            pages_.version->OfferUpdate(static_cast<int>(wParam));
            return 1;
        case gui::kWmProfileNotify:
            // `wParam` says what the chooser wants. For a switch or an export `lParam` is the
            // profile meant; an import goes by the active profile instead. The full write is
            // reported only if the profile was really taken.
            if (wParam == kProfileSwitch) {
                if (ProfileChosen(static_cast<int>(lParam))) {
                    FullWriteQueued(static_cast<int>(lParam));
                }
            } else if (wParam == kProfileImport) {
                pages_.profileFiles->Import(activeProfile_);
            } else if (wParam == kProfileExport) {
                pages_.profileFiles->Export(static_cast<int>(lParam));
            }
            return 1;
        case gui::kWmMacroListMenu:
        case gui::kWmInsertEventMenu:
        case gui::kWmRecordListMenu:
            pages_.macros->OnMenu(message, lParam);
            return 1;
        case gui::kWmRefreshTexts:
            RefreshTexts();
            return 1;
        default:
            return MainWindowShell::OnWindowMessage(message, wParam, lParam);
    }
}

// The window has one dialog timer for all its pages, so each tick goes only to the pages that want
// it at that moment.
void DeviceMainDlg::OnMTimer() {
    for (FeaturePage* page : AllPages()) {
        if (page->WantsDialogTimer()) {
            page->OnDialogTimer();
        }
    }
    // A page may stop wanting the timer during its tick; asking again here lets the timer end with
    // the last page that needed it.
    UpdateDialogTimer();
}

// Runs the timer while at least one page wants it and stops it with a period of 0. The period is
// set only when it differs from the present one, so a call that changes nothing leaves the running
// timer alone.
void DeviceMainDlg::UpdateDialogTimer() {
    bool wanted = false;
    for (const FeaturePage* page : AllPages()) {
        wanted = wanted || page->WantsDialogTimer();
    }
    const int period = wanted ? kDialogTimer : 0;
    if (GetMTimer() != period) {
        SetMTimer(period);
    }
}

// ---------------------------------------------------------------- worker view

void DeviceMainDlg::SetAllDeviceState(int online) {
    auto* list = Get<DUI::CDeviceList>(kIdDeviceList);
    for (int i = 0; list != nullptr && i < list->GetDeviceCount(); ++i) {
        // A copy, not a reference: SetDeviceState changes the very entry these arguments are read
        // from.
        const DUI::CDeviceList::Device d = *list->GetDevice(i);
        list->SetDeviceState(d.code, d.linkKind, online != 0);
    }
}

void DeviceMainDlg::SetDeviceState(int model, ConnectionMode linkKind, int online) {
    if (auto* list = Get<DUI::CDeviceList>(kIdDeviceList)) {
        list->SetDeviceState(model, linkKind, online != 0);
    }
}

// The number is kept even without a list, because AboutReleaseNumber looks it up later. A 0 shows
// as an empty text, 0x105 as v1.05.
void DeviceMainDlg::SetDeviceVersion(int model, std::uint32_t releaseNumber) {
    releases_[model] = releaseNumber;
    if (auto* list = Get<DUI::CDeviceList>(kIdDeviceList)) {
        list->SetDeviceVersion(model, releaseNumber != 0 ? ReleaseText(releaseNumber) : "");
    }
}

void DeviceMainDlg::SetDeviceBattery(int model, int charging, int level) {
    if (auto* list = Get<DUI::CDeviceList>(kIdDeviceList)) {
        list->SetDeviceBattery(model, charging, level);
    }
}

// Takes over the model without queuing a task, in contrast to SelectDevice. A later click on the
// same model then counts as no change and starts no refresh.
void DeviceMainDlg::SetSelectDevice(int model) {
    selectedCode_ = model;
    if (auto* list = Get<DUI::CDeviceList>(kIdDeviceList)) {
        list->SetSelectDevice(model);
    }
}

void DeviceMainDlg::ShowDeviceList(bool shown) {
    auto* list = Get<DUI::CDeviceList>(kIdDeviceList);
    if (list != nullptr) {
        list->SetVisible(shown);
    }
    // The arrows appear only with a visible list of more than one page. They are hidden along with
    // the list, so they cannot be left standing beside the no-device notice.
    const bool paged = shown && list != nullptr && list->GetPageCount() > 1;
    for (int id : {kIdListPrevious, kIdListNext}) {
        if (auto* c = FindControl(id)) {
            c->SetVisible(paged);
        }
    }
}

// The level comes first here, while SetDeviceBattery takes the charging value first.
void DeviceMainDlg::SetBatteryInfo(int level, int charging) {
    if (auto* battery = Get<DUI::BatteryCtrl>(kIdBattery)) {
        battery->SetBatteryInfo(level, charging);
    }
}

// The number decides, not the text: 51 and 52 mean that the chosen mouse is online, any other
// number that it is not. `selectedOnline_` is what the profile dialog, SwitchProfile and the
// factory reset go by. The number is also kept so that RefreshTexts can translate the state.
void DeviceMainDlg::SetStateText(int textNumber, const std::string& text) {
    stateTextNumber_ = textNumber;
    selectedOnline_ = textNumber == 51 || textNumber == 52;
    if (!selectedOnline_) {
        pages_.macros->DeviceOffline();
    }
    if (auto* state = Get<DUI::CDeviceState>(kIdLinkState)) {
        state->SetTitle(text);
        state->SetOnline(selectedOnline_);
    }
}

void DeviceMainDlg::ShowDeviceView() {
    ShowNoDevice(false);
}

// Goes further than ShowNoDevicePanels: besides showing the notice it takes away the tab bar and
// the device controls. The open page itself is not changed.
void DeviceMainDlg::ShowNoDeviceView() {
    ShowNoDevice(true);
    ShowTabBar(false);
    ShowDeviceFrame(false);
}

void DeviceMainDlg::ShowNoDevicePanels(bool shown) {
    ShowNoDevice(shown);
}

// Cancelling makes Open return in OpenProfileDialog, which then clears the pointer and destroys
// the window; that must not be done here as well.
void DeviceMainDlg::ClosePopups() {
    if (profileDlg_ != nullptr) {
        profileDlg_->DoCancel();
    }
}

void DeviceMainDlg::HideDpiPopup() {
    if (DpiPopup() != nullptr) {
        DpiPopup()->ShowWindow(false);
    }
}

// Takes over what the worker found out about the current device. `device_` is set first, because
// the notices, the file path and the deferred calls below read it from there. The lighting tab
// follows before the early return, so it is right even when the rest is left as it was.
void DeviceMainDlg::ShowCurrentDevice(int model, const CurrentDevice& device) {
    device_ = device;
    ShowLightingTab(device_.lighting);
    // A model whose attribute is not known yet has nothing to show: the picture and the pages keep
    // what they had. With no model at all the code goes on, so that the pages hear of that too.
    if (model > 0 && device.deviceAttr.empty()) {
        return;
    }
    if (auto* picture = FindControl(kIdDevicePicture)) {
        std::string image = device.mouseImage.string();
        // The device's own image comes first, the catalog's picture of the model second. If
        // neither is there, the empty name is set and the old picture does not stay.
        if (image.empty()) {
            if (const DeviceModel* m = catalog_.FindModel(model)) {
                image = m->image.string();
            }
        }
        picture->SetImage(image);
    }
    // Has to follow the new image, since LayoutFrame works out the picture's rectangle from the
    // image size.
    DispatchResize();
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        FeaturePage* shown = &PageOf(static_cast<Deferred>(i));
        // The latest device when the page is built, not this one.
        deferred_[i].Call(kCallDevice, [this, shown] { shown->DeviceChanged(device_); });
    }
    pages_.settings->DeviceChanged(device_);
}

// Finds the tab by its id, not by its position. If it is the open one while being hidden, the
// window moves to kBackTabIndex, so the user is not left on a page without a tab.
void DeviceMainDlg::ShowLightingTab(bool shown) {
    auto* tabs = Get<DUI::MTabCtrl>(kIdTabBar);
    for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i) {
        if (tabs->GetItemID(i) != kTabLighting) {
            continue;
        }
        tabs->SetItemVisible(i, shown);
        // A model without lighting leaves no lighting page open.
        if (!shown && tabs->GetSelectItem() == i) {
            SelectPageTab(kBackTabIndex);
        }
    }
}

// Turns a page id into its tab index, for example kIdDpiPage into 2. True means that the id is
// known; if that tab is hidden for the model, SelectPageTab opens the first one instead. The
// settings page has no tab and is handled on its own.
bool DeviceMainDlg::OpenPage(int page) {
    if (page == kIdSettingsPage) {
        OpenSettingsPage();
        return true;
    }
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        if (kTabs[i].page == page) {
            SelectPageTab(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// Called when the stored data of one page should be shown again. Built pages reload at once, the
// others keep the latest reload until their first show. The lambdas hold the profile number by
// value, as it was when the call came.
void DeviceMainDlg::ShowPage(PageKind page, int profile) {
    switch (page) {
        case PageKind::kProfile:
            // A profile of 0 or less means no new one, and the active profile stays.
            activeProfile_ = profile > 0 ? profile : activeProfile_;
            ShowProfileCaption();
            // The selected model's store is open now: its rules count.
            pages_.settings->Reload(activeProfile_);
            break;
        case PageKind::kButtons:
            Slot(Deferred::kButtons).Call(kCallReload, [this, profile] {
                pages_.buttons->Reload(profile);
            });
            break;
        case PageKind::kMacros:
            // A macro's events are read when its page is first shown, not at start.
            Slot(Deferred::kMacros).Call(kCallReload, [this, profile] {
                pages_.macros->Reload(profile);
            });
            break;
        case PageKind::kReportRate:
            // A kind of its own, apart from the DPI page's reload below: with a shared kind, one
            // of the two would push the other out before the page is built.
            Slot(Deferred::kDpi).Call(kCallReportRate, [this, profile] {
                pages_.dpi->ShowReportRate(profile);
            });
            break;
        case PageKind::kLighting:
            Slot(Deferred::kLighting).Call(kCallReload, [this, profile] {
                pages_.lighting->Reload(profile);
            });
            break;
        case PageKind::kDpi:
            Slot(Deferred::kDpi).Call(kCallReload, [this, profile] {
                pages_.dpi->Reload(profile);
            });
            break;
    }
}

// The name comes from the caller, so the store is not read, unlike in ShowProfileCaption. A
// profile of 0 or less changes the caption only.
void DeviceMainDlg::ShowProfileName(int profile, const std::string& name) {
    if (profile > 0) {
        activeProfile_ = profile;
    }
    if (auto* button = FindControl(kIdProfile)) {
        button->SetTitle(store::ProfileDisplayName(name, GetLanText(61)));
    }
}

// The sensor code is kept at once, whether or not the DPI page is built. The limits are copied
// into the call, because the reference may be gone by the time a kept call is made.
void DeviceMainDlg::ShowSensor(int sensorCode, const SensorLimits& limits) {
    sensorCode_ = sensorCode;
    Slot(Deferred::kDpi).Call(kCallSensor, [this, sensorCode, limits] {
        pages_.dpi->ShowSensor(sensorCode, limits);
    });
}

void DeviceMainDlg::ShowReportRateLevel(int level) {
    rateLevel_ = level;
    Slot(Deferred::kDpi).Call(kCallRateLevel, [this, level] {
        pages_.dpi->ShowReportRateLevel(level);
    });
}

void DeviceMainDlg::ShowDpiCount(int count) {
    Slot(Deferred::kDpi).Call(kCallDpiCount, [this, count] { pages_.dpi->ShowDpiCount(count); });
}

void DeviceMainDlg::ShowDpiStage(int index) {
    // A stage change shows its DPI notice on any page, from the page's stages.
    Slot(Deferred::kDpi).EnsureBuilt();
    // EnsureBuilt has already made the kept calls, so the page has the reported stages before this
    // index picks one of them.
    pages_.dpi->ShowDpiStage(index);
}

// Has a kind apart from the firmware line, and the kept calls run in the order they came. A
// receiver line that came after the firmware line is therefore still there once the page is built,
// while an earlier one is cleared as it would be on a built page.
void DeviceMainDlg::ShowReceiverVersion(const std::string& label, const std::string& note) {
    Slot(Deferred::kVersion).Call(kCallReceiver, [this, label, note] {
        pages_.version->ShowReceiverVersion(label, note);
    });
}

void DeviceMainDlg::ShowFirmwareVersion(ConnectionMode connectionKind, const std::string& label,
                                        const std::string& note) {
    // Each firmware line replaces the last and clears the receiver's.
    Slot(Deferred::kVersion).Call(kCallFirmware, [this, connectionKind, label, note] {
        pages_.version->ShowFirmwareVersion(connectionKind, label, note);
    });
}

// Does nothing when no upgrade window is open, so it can be called at the end of work that never
// showed one.
void DeviceMainDlg::CloseUpgradeProgress() {
    if (UpgradeWindow() != nullptr) {
        UpgradeWindow()->Finish();
    }
}

}  // namespace pointrix::ui
