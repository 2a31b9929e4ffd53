// Until a feature's own page is built, its page shows its backdrop and title.
#include <algorithm>
#include <utility>
#include <vector>

#include <array>

#include "localization/lan_text.h"
#include "ui/dui/dui.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

namespace {

// Ids of the placeholders' own controls; far from every feature's ids.
constexpr int kPlaceholderFirstId = 900;

// Ties a language text number to the control that shows it, so the text can be fetched again after
// a language change. The control is null until Create runs and stays null if it could not be made,
// so every use tests it.
struct Caption {
    int textNumber = 0;
    DUI::MControl* control = nullptr;
};

// Backdrop from (230, 80) of the window, `backdropWidth` x 658 scaled;
// the caption 15 to the right of its left edge, 40 high.
template <class Base>
class PlaceholderPage : public Base {
  public:
    // Only stores numbers; no control exists until Create. The page uses id for its backdrop and
    // the ids after it for its captions. The derived pages lie 10 apart, which leaves room for
    // nine captions before one page's ids would run into the next page's.
    PlaceholderPage(int id, int backdropWidth, const std::vector<int>& captions)
        : id_(id), backdropWidth_(backdropWidth) {
        for (int number : captions) {
            captions_.push_back({number, nullptr});
        }
    }

    void Create(DUI::MTabLayout& page, MainWindowServices&) override {
        page_ = &page;
        backdrop_ = page.CreateControl("MPicture", id_, {});
        if (backdrop_ != nullptr) {
            backdrop_->SetImage("img_area_bkg.png");
        }
        // With id_ 910 the first caption gets 911. The number moves on even when a control could
        // not be created, so a caption's id depends only on its place in the list.
        int next = id_ + 1;
        for (Caption& c : captions_) {
            c.control = page.CreateControl("MText", next++, {}, GetLanText(c.textNumber));
            if (c.control != nullptr) {
                c.control->SetFontWidth(18);
                // Comparing addresses picks out the first caption as the title; later ones stay in
                // normal weight.
                c.control->SetBold(&c == &captions_.front());
            }
        }
    }

    void Layout(const DUI::Rect& page, double s) override {
        // Window (230, 80) in the page's own pixels.
        const int left = 230 - page.left;
        const int top = 80 - page.top;
        const int width = static_cast<int>(backdropWidth_ * s);
        // The backdrop is cut at the page's lower edge. With page.top 80, a page height of 600 and
        // scale 1, top is 0 and the height is 600 instead of 658.
        const int height = std::min(static_cast<int>(658 * s), page.Height() - top);
        if (backdrop_ != nullptr) {
            backdrop_->SetRect({left, top, left + width, top + height});
        }
        int y = top;
        for (Caption& c : captions_) {
            if (c.control != nullptr) {
                const int x = left + static_cast<int>(15 * s);
                c.control->SetRect(
                    {x, y, left + width - static_cast<int>(15 * s), y + static_cast<int>(40 * s)});
            }
            // Moves on even for a missing control, so the captions below keep their places. At
            // scale 1.5 a caption is 60 high and the step is 75, leaving a gap of 15.
            y += static_cast<int>(50 * s);
        }
    }

    int OnControl(int, int, std::intptr_t) override { return 0; }

    // Replaces only the titles; the rectangles stay as the last Layout set them.
    void RefreshTexts() override {
        for (Caption& c : captions_) {
            if (c.control != nullptr) {
                c.control->SetTitle(GetLanText(c.textNumber));
            }
        }
    }

  protected:
    DUI::MTabLayout* page_ = nullptr;

  private:
    int id_;
    int backdropWidth_;
    DUI::MControl* backdrop_ = nullptr;
    std::vector<Caption> captions_;
};

// Takes ids 900 and 901, with text 100 as its title.
class PlaceholderButtonPage final : public PlaceholderPage<ButtonPage> {
  public:
    PlaceholderButtonPage() : PlaceholderPage(kPlaceholderFirstId, 500, {100}) {}
    // Puts no controls in the entry area and only makes it transparent.
    void CreateEntryArea(DUI::CArea& area) override { area.SetTransparent(true); }
};

// Takes ids 910 and 911. The Show calls are accepted and dropped, so the window can report sensor
// and DPI values without knowing which kind of page it holds.
class PlaceholderDpiPage final : public PlaceholderPage<DpiPage> {
  public:
    PlaceholderDpiPage() : PlaceholderPage(kPlaceholderFirstId + 10, 1010, {250}) {}
    void ShowSensor(int, const SensorLimits&) override {}
    void ShowReportRateLevel(int) override {}
    void ShowDpiCount(int) override {}
    void ShowDpiStage(int) override {}
    void ShowReportRate(int) override {}
};

class PlaceholderMacroPage final : public PlaceholderPage<MacroPage> {
  public:
    PlaceholderMacroPage() : PlaceholderPage(kPlaceholderFirstId + 20, 1030, {350}) {}
    void OnMenu(unsigned, std::intptr_t) override {}
};

class PlaceholderLightPage final : public PlaceholderPage<LightPage> {
  public:
    PlaceholderLightPage() : PlaceholderPage(kPlaceholderFirstId + 30, 500, {265}) {}
};

class PlaceholderVersionPage final : public PlaceholderPage<VersionPage> {
  public:
    PlaceholderVersionPage() : PlaceholderPage(kPlaceholderFirstId + 40, 650, {76}) {}
    void ShowFirmwareVersion(ConnectionMode, const std::string&, const std::string&) override {}
    void ShowReceiverVersion(const std::string&, const std::string&) override {}
    void OfferUpdate(int) override {}
};

// The options part of the settings page: its two section labels for now.
class PlaceholderSettingsPage final : public SettingsPage {
  public:
    // Uses ids 950 and 951, after the version placeholder's 940 and 941. There is no backdrop
    // here, which is why the class does not build on PlaceholderPage.
    void Create(DUI::MTabLayout& page, MainWindowServices&) override {
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            labels_[i].control = page.CreateControl("MText", kPlaceholderFirstId + 50 + int(i), {},
                                                    GetLanText(labels_[i].textNumber));
            if (labels_[i].control != nullptr) {
                labels_[i].control->SetFontWidth(16);
                labels_[i].control->SetTextColor(0xFFB8BEC9u);
            }
        }
    }
    // The scale is ignored and the rows are fixed window pixels, shifted into the page's own. With
    // page.left 0 and page.top 80, the first label gets {100, 210, 390, 242}.
    void Layout(const DUI::Rect& page, double) override {
        // Rows of the settings page's left column, in window pixels.
        constexpr std::array<int, 2> rows = {290, 360};
        // Bounded by both sizes: a label added without a row of its own is left unplaced instead
        // of reading past the array.
        for (std::size_t i = 0; i < labels_.size() && i < rows.size(); ++i) {
            if (labels_[i].control != nullptr) {
                labels_[i].control->SetRect({100 - page.left, rows[i] - page.top, 390 - page.left,
                                             rows[i] + 32 - page.top});
            }
        }
    }
    int OnControl(int, int, std::intptr_t) override { return 0; }
    void RefreshTexts() override {
        for (Caption& c : labels_) {
            if (c.control != nullptr) {
                c.control->SetTitle(GetLanText(c.textNumber));
            }
        }
    }

  private:
    // The order matters, since Layout pairs labels with rows by index: text 603 goes to row 290
    // and 607 to row 360.
    std::vector<Caption> labels_{{603, nullptr}, {607, nullptr}};
};

// Both calls do nothing, so a caller can use the pointer without a null test.
class PlaceholderProfileFiles final : public ProfileFiles {
  public:
    void Import(int) override {}
    void Export(int) override {}
};

}  // namespace

// Fills only the empty members, so pages a caller has supplied are kept and a second call changes
// nothing. Afterwards no member is null, which lets callers use the pages without testing them.
void FillMissingPages(FeaturePages& pages) {
    if (!pages.buttons) {
        pages.buttons = std::make_unique<PlaceholderButtonPage>();
    }
    if (!pages.dpi) {
        pages.dpi = std::make_unique<PlaceholderDpiPage>();
    }
    if (!pages.macros) {
        pages.macros = std::make_unique<PlaceholderMacroPage>();
    }
    if (!pages.lighting) {
        pages.lighting = std::make_unique<PlaceholderLightPage>();
    }
    if (!pages.version) {
        pages.version = std::make_unique<PlaceholderVersionPage>();
    }
    if (!pages.settings) {
        pages.settings = std::make_unique<PlaceholderSettingsPage>();
    }
    if (!pages.profileFiles) {
        pages.profileFiles = std::make_unique<PlaceholderProfileFiles>();
    }
}

}  // namespace pointrix::ui
