/*
 * Builds and runs the home view: a frame with caption and buttons, a list of the catalog's models,
 * and a notice for when no mouse is online. Controls are created without a size, placed when the
 * window is sized, and found again by their ids. Loading the catalog turns it into plain list
 * entries, which fill the list control, decide whether the notice shows and later answer clicks on
 * a row.
 */
#include "app/gui/home_window.h"

#include <algorithm>

#include "ui/dialogs/message_box.h"
#include "ui/dui/dui.h"
#include "ui/localization/lan_text.h"

namespace pointrix::gui {

namespace {
// One number serves to create a control, to find it for placing and filling, and to recognise its
// clicks, so each has to be unique in the window.
enum Id : int {
    kBackground = 30,
    kCaptionStrip = 32,
    kBottomStrip = 33,
    kLogo = 34,
    kTitle = 35,
    kVersion = 36,
    kClose = 38,
    kMinimise = 39,
    kHomePage = 49,
    kDeviceList = 57,
    kNoDevicePicture = 58,
    kNoDeviceText = 59,
};
}  // namespace

// Creates the controls with empty rectangles and leaves their placing to UISize. Creation may
// yield null, so each control is tested before it is set up.
void HomeWindow::InitUI() {
    const DUI::Rect none{};
    if (auto* bg = CreateControl("MPicture", kBackground, none)) {
        bg->SetImage("main_bkg.png");
    }
    for (int id : {kCaptionStrip, kBottomStrip}) {
        if (auto* strip = CreateControl("MPicture", id, none)) {
            strip->SetImage("img_area_caption.png");
        }
    }
    const std::string caption = DUI::Manager::GetDeviceName();
    if (auto* title =
            CreateControl("MText", kTitle, none, caption.empty() ? "Pointrix" : caption)) {
        title->SetFontWidth(18);
        title->SetBold(true);
        title->SetAlignment(1);
    }
    if (auto* version = CreateControl("MText", kVersion, none)) {
        version->SetTextColor(0xFF969CA8u);
        version->SetFontWidth(13);
    }
    if (auto* close = CreateControl("CImageButton", kClose, none)) {
        close->SetImage("sysbtn_close.png", 4);
        close->SetTooltip(GetLanText(5));
    }
    if (auto* min = CreateControl("CImageButton", kMinimise, none)) {
        min->SetImage("sysbtn_min.png", 4);
        min->SetTooltip(GetLanText(6));
    }
    if (auto* logo = CreateControl("MPicture", kLogo, none)) {
        logo->SetImage("logo.png");
    }
    // The cast gives null both for a failed creation and for an area of another type, and the
    // page's children are then left out.
    auto* page = dynamic_cast<DUI::MTabLayout*>(CreateArea("MTabLayout", kHomePage, none));
    if (page != nullptr) {
        if (auto* list = page->Create<DUI::CDeviceList>("CDeviceList", kDeviceList, none)) {
            list->SetImage("area_device.png");
            list->SetVersionCaption(GetLanText(15));
            list->SetTooltip(GetLanText(71));
        }
        if (auto* pic = page->CreateControl("MPicture", kNoDevicePicture, none)) {
            pic->SetImage("img_area3.png");
            // Picture and text start hidden, so the notice does not appear before LoadCatalog
            // knows whether a mouse is online.
            pic->SetVisible(false);
        }
        if (auto* text = page->CreateControl("MText", kNoDeviceText, none, GetLanText(56))) {
            text->SetAlignment(1);
            text->SetFontWidth(18);
            text->SetWordWrap(true);
            text->SetVisible(false);
        }
    }
}

// Places everything from the client size. The frame and the list keep fixed margins, while the
// no-device view scales with the height, 788 being scale 1.
void HomeWindow::UISize(const DUI::Rect& client) {
    const int w = client.Width();
    const int h = client.Height();
    const double s = h / 788.0;
    // A control that was not created is skipped, so the rest of the layout still goes through.
    auto place = [this](int id, DUI::Rect r) {
        if (auto* c = FindControl(id)) {
            c->SetRect(r);
        }
    };
    place(kBackground, {0, 0, w, h});
    place(kCaptionStrip, {1, 1, w - 1, 50});
    place(kBottomStrip, {1, h - 50, w - 1, h - 1});
    place(kClose, {w - 50, 10, w - 20, 40});
    place(kMinimise, {w - 82, 10, w - 52, 40});
    place(kTitle, {w / 2 - 130, 10, w / 2 + 130, 40});
    place(kVersion, {25, h - 38, 225, h - 12});
    if (auto* logo = FindControl(kLogo)) {
        const DUI::Size size = logo->GetImageSize();
        // The logo keeps its image's own size; without a loaded width it gets a box of 180 by 40.
        logo->SetRect(size.width > 0 ? DUI::Rect{10, 70, 10 + size.width, 70 + size.height}
                                     : DUI::Rect{10, 60, 190, 100});
    }
    place(kHomePage, {20, 80, w - 20, h - 50});
    // Children of the page are placed in its own coordinates.
    place(kDeviceList, {200 - 20, 200 - 80, w - 200 - 20, h - 100 - 80});
    const int noW = static_cast<int>(500 * s);
    const int noH = static_cast<int>(80 * s);
    const int pageW = w - 40;
    const int top = static_cast<int>(200 * s) - 80;
    // Text and picture share one rectangle, centred in the page. At 1000 by 788 it runs from 230
    // to 730 across and from 120 to 200 down; at half the height it is 250 by 40 and starts at 20.
    place(kNoDevicePicture, {(pageW - noW) / 2, top, (pageW + noW) / 2, top + noH});
    place(kNoDeviceText, {(pageW - noW) / 2, top, (pageW + noW) / 2, top + noH});
}

// Resolves the simulated mouse to one device attribute and then marks the models that carry it.
// Without a simulated mouse, or with an unknown one, the whole list is offline.
std::vector<ListedModel> ListedModels(const DeviceCatalog& catalog,
                                      const std::optional<std::string>& simulate) {
    std::string id;
    int linkKind = kModeCable;
    if (simulate) {
        id = *simulate;
        // The part after the last colon is cut off only if it names a link: "abc:receiver" gives
        // "abc" over the receiver, while "abc:x" stays whole and keeps the cable default.
        const auto colon = id.rfind(':');
        if (colon != std::string::npos) {
            const std::string link = id.substr(colon + 1);
            if (link == "cable" || link == "receiver") {
                linkKind = link == "receiver" ? kModeReceiver : kModeCable;
                id.resize(colon);
            }
        }
    }
    std::string simulatedAttr;
    if (!id.empty()) {
        // The id is tried as a model's attribute first and then as a connection's device id, where
        // the first match supplies the attribute.
        if (const DeviceModel* m = catalog.FindModelByAttr(id)) {
            simulatedAttr = m->deviceAttr;
        } else {
            for (const ConnectionEntry& c : catalog.Connections()) {
                if (c.devId == id) {
                    simulatedAttr = c.deviceAttr;
                    break;
                }
            }
        }
    }
    std::vector<ListedModel> out;
    for (const DeviceModel& m : catalog.Models()) {
        ListedModel listed;
        listed.name = m.name;
        listed.code = m.modelNumber;
        listed.picture = m.image.string();
        // The test for an empty attribute keeps a model that has none from matching when nothing
        // is simulated.
        listed.online = !simulatedAttr.empty() && m.deviceAttr == simulatedAttr;
        // An offline model shows the link kind from the catalog, the simulated one the kind chosen
        // on the command line.
        listed.linkKind = listed.online ? linkKind : m.mode;
        out.push_back(std::move(listed));
    }
    return out;
}

// Just stores the values; LoadCatalog uses them later. The settings object is not owned and has to
// outlive its use here.
void HomeWindow::SetProduct(std::filesystem::path productDir, SettingsStore* settings,
                            std::optional<std::string> simulate) {
    productDir_ = std::move(productDir);
    settings_ = settings;
    simulate_ = std::move(simulate);
}

void HomeWindow::StoreDeviceType() {
    // Without a settings store the write is skipped.
    if (settings_ != nullptr) {
        settings_->WriteText(kSettingDeviceType, "101");
    }
}

void HomeWindow::ReleaseCatalog() {
    // The list entries hold their own copies of names and picture paths, so rows and clicks still
    // work after the catalog is cleared.
    catalog_.Clear();
}

// With a product folder the entries are rebuilt from its catalog; without one those given to
// SetModels are kept. Either way the list control is then filled from them.
void HomeWindow::LoadCatalog() {
    if (productDir_) {
        catalog_.Load(*productDir_);
        models_ = ListedModels(catalog_, simulate_);
        if (auto* version = FindControl(kVersion);
            version != nullptr && catalog_.Software().versionSet) {
            version->SetTitle(GetLanText(17) + ": v" + catalog_.Software().version);
        }
    }
    auto* list = Get<DUI::CDeviceList>(kDeviceList);
    if (list == nullptr) {
        return;
    }
    // Emptied first, so that loading again does not add the rows twice.
    list->DeleteAllDevices();
    bool anyOnline = false;
    for (const ListedModel& m : models_) {
        list->AddDevice(m.name, m.code, m.picture);
        // The state is addressed by the model's code, so it follows the call that adds the row
        // with that code.
        list->SetDeviceState(m.code, m.linkKind, m.online);
        anyOnline = anyOnline || m.online;
    }
    // An empty list has nothing online either and so shows the notice too.
    ShowNoDevice(!anyOnline);
}

void HomeWindow::ShowNoDevice(bool noDevice) {
    if (auto* c = FindControl(kNoDevicePicture)) {
        c->SetVisible(noDevice);
    }
    if (auto* c = FindControl(kNoDeviceText)) {
        c->SetVisible(noDevice);
    }
}

// Returns 1 for a click handled here and 0 for other events and ids.
int HomeWindow::OnMessage(int id, int event, std::intptr_t param) {
    if (event != DUI::kEventClick) {
        return 0;
    }
    switch (id) {
        case kClose:
            Quit();
            return 1;
        case kMinimise:
            Minimize();
            return 1;
        case kDeviceList: {
            // For the list, param carries the code of the clicked model. An unknown code or an
            // offline model brings up the message box; an online one is accepted with no further
            // action.
            const auto it = std::find_if(models_.begin(), models_.end(), [&](const ListedModel& m) {
                return m.code == static_cast<int>(param) && m.online;
            });
            if (it == models_.end()) {
                ui::ShowMessageBox(GetLanText(56), this, GetLanText(57), ui::kMessageBoxOk);
            }
            return 1;
        }
        default:
            return 0;
    }
}

}  // namespace pointrix::gui
