/*
 * Builds the version page, keeps its texts current and leads the user through update offers.
 * Create has to run first, since it stores the page and window that the later calls work on;
 * Layout then places the controls by id. ShowFirmwareVersion and ShowReceiverVersion remember what
 * they were given, so that RefreshTexts can write the labels again after a language change. Long
 * work is not done here: clicks and accepted offers push tasks to the window, and the offers then
 * open a modal window.
 */
#include "update/panels/version_page/version_page.h"
#include "app/connection_mode.h"
#include "device/task_codes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "localization/lan_text.h"
#include "platform/trace.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/update_dialogs.h"
#include "ui/dui/dui.h"
#include "ui/shell/main_window_shell.h"
#include "update/panels/version_page/version_page_ids.h"
#include "update/update_flows.h"
#include "worker/update_center.h"

namespace pointrix::ui {

namespace {

using namespace version_page;

using device::Task;
// The values of kind that OfferUpdate acts on; it ignores others.
constexpr int kOfferSoftware = 1;
constexpr int kOfferFirmware = 2;

constexpr DUI::Argb kLabelColour = 0xFFFFFFFFu;
constexpr DUI::Argb kStatusColour = 0xFF969CA8u;

// The control ids of one row. Create and Layout both walk kRows, so a row's index decides its
// height on the page and its marker id.
struct Row {
    int panel;
    int label;
    int status;  // 0: none
    int button;
};
constexpr std::array kRows = {
    Row{kFirmwareRow, kFirmwareLabel, kFirmwareStatus, kFirmwareCheck},
    Row{kReceiverRow, kReceiverLabel, kReceiverStatus, kReceiverCheck},
    Row{kRestoreRow, kRestoreLabel, 0, kRestore},
};

// A label the worker made with text 551 in front: what follows it, so a
// language change can put the new caption in front again.
struct ShownLabel {
    bool captioned = false;
    std::string text;  // the part after the caption, or the whole label

    // Splits the label using the caption of the language in force now, so it has to run before the
    // language changes. If text 551 were "Abc", the label "Abc 12" would be kept as " 12" with
    // captioned set, while "Xyz 12" would be kept whole.
    static ShownLabel From(const std::string& label) {
        const std::string caption = GetLanText(551);
        // An empty caption would match the start of any label, so it is ruled out first.
        if (!caption.empty() && label.compare(0, caption.size(), caption) == 0) {
            return {true, label.substr(caption.size())};
        }
        return {false, label};
    }
    // Looks the caption up on each call, which is what makes the label follow the language.
    std::string Text() const { return captioned ? GetLanText(551) + text : text; }
};

class VersionPageImpl final : public VersionPage {
  public:
    explicit VersionPageImpl(std::shared_ptr<update::UpdateCenter> updates)
        : updates_(std::move(updates)) {}

    void Create(DUI::MTabLayout& page, MainWindowServices& window) override {
        // Set before RefreshTexts below, because SetTitle finds its controls through page_ and
        // does nothing while it is null.
        page_ = &page;
        window_ = &window;
        if (auto* c = page.CreateControl("MPicture", kBackdrop, {})) {
            c->SetImage("img_area_bkg.png");
        }
        if (auto* c = page.CreateControl("MPicture", kCaptionStrip, {})) {
            c->SetImage("img_area_caption.png");
        }
        if (auto* c = page.CreateControl("MText", kCaption, {})) {
            c->SetFontWidth(18);
            c->SetBold(true);
        }
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const Row& row = kRows[i];
            if (auto* c = page.CreateControl("MPicture", row.panel, {})) {
                c->SetImage("img_area_content.png");
            }
            // Painted in the widget layer's accent colour.
            page.CreateControl("CRoundArea", kFirstMarker + static_cast<int>(i), {});
            if (auto* c = page.CreateControl("MText", row.label, {})) {
                c->SetFontWidth(16);
                c->SetTextColor(kLabelColour);
            }
            // The restore row has status 0, so no note control is made for it.
            if (row.status != 0) {
                if (auto* c = page.CreateControl("MText", row.status, {})) {
                    c->SetFontWidth(14);
                    c->SetTextColor(kStatusColour);
                }
            }
            if (auto* c = page.CreateControl("MButton", row.button, {})) {
                c->SetImage("img_button.png", 4);
                c->SetFontWidth(16);
            }
        }
        RefreshTexts();
        // Before the worker has looked at a device both notes say "latest".
        SetTitle(kFirmwareStatus, GetLanText(580));
        SetTitle(kReceiverStatus, GetLanText(580));
    }

    void Layout(const DUI::Rect& page, double s) override {
        auto px = [s](int v) { return static_cast<int>(v * s); };
        // The backdrop starts at (230, 80) of the window.
        const int left = 230 - page.left;
        const int top = 80 - page.top;
        // Sizes are scaled by s but never reach past the page's edge: with left at 30 and a page
        // 600 wide, the width at scale 1 is 570 instead of 650.
        const int width = std::min(px(650), page.Width() - left);
        const int height = std::min(px(658), page.Height() - top);
        Place(kBackdrop, {left, top, left + width, top + height});
        Place(kCaptionStrip, {left, top, left + width, top + px(40)});
        Place(kCaption, {left + px(15), top, left + width, top + px(40)});
        const int rowLeft = left + px(20);
        const int rowRight = left + width - px(20);
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const Row& row = kRows[i];
            // Rows are 90 high and 110 apart, which leaves a gap of 20. At scale 1 they begin 60,
            // 170 and 280 below top.
            const int y = top + px(60) + static_cast<int>(i) * px(110);
            Place(row.panel, {rowLeft, y, rowRight, y + px(90)});
            const int marker = kFirstMarker + static_cast<int>(i);
            // A square of 16 centred in the row: 37 to 53 has its middle at 45, half of 90.
            Place(marker, {rowLeft + px(20), y + px(37), rowLeft + px(36), y + px(53)});
            // Text ends 260 before the row's right edge and the button begins at 240, so 20 stays
            // free between them.
            const int textRight = rowRight - px(260);
            // With a note the label takes the upper line and the note the lower one; without a
            // note the label is centred in the row.
            if (row.status != 0) {
                Place(row.label, {rowLeft + px(50), y + px(14), textRight, y + px(44)});
                Place(row.status, {rowLeft + px(50), y + px(48), textRight, y + px(76)});
            } else {
                Place(row.label, {rowLeft + px(50), y + px(30), textRight, y + px(60)});
            }
            // Wide enough for "Restore Factory Settings" at the button's font size.
            Place(row.button, {rowRight - px(240), y + px(27), rowRight - px(20), y + px(63)});
        }
    }

    int OnControl(int id, int event, std::intptr_t) override {
        // window_ is null until Create has run, and the cases below use it unchecked.
        if (window_ == nullptr || event != DUI::kEventClick) {
            return 0;
        }
        switch (id) {
            case kFirmwareCheck:
                // Without a firmware address no task is pushed; the user gets text 580 at once.
                if (window_->Device().firmwareUrl.empty()) {
                    ShowMessageBox(GetLanText(580), &window_->Window(), GetLanText(551),
                                   kMessageBoxOk);
                } else {
                    window_->PushTask(Task::kFirmwareCheck);
                }
                return 1;
            case kReceiverCheck:
                ShowMessageBox(GetLanText(580), &window_->Window(), GetLanText(552), kMessageBoxOk);
                return 1;
            default:
                return 0;
        }
    }

    void RefreshTexts() override {
        SetTitle(kCaption, GetLanText(76));
        SetTitle(kRestoreLabel, GetLanText(558));
        SetTitle(kFirmwareCheck, GetLanText(578));
        SetTitle(kReceiverCheck, GetLanText(578));
        SetTitle(kRestore, GetLanText(558));
        // Once a firmware version has been shown, the labels are rebuilt from the stored parts;
        // plain captions here would wipe the version.
        if (firmware_) {
            ShowLabels();
        } else {
            SetTitle(kFirmwareLabel, GetLanText(551));
            SetTitle(kReceiverLabel, GetLanText(552));
        }
    }

    void ShowFirmwareVersion(ConnectionMode connectionKind, const std::string& label,
                             const std::string& note) override {
        firmware_ = Shown{connectionKind, ShownLabel::From(label), note};
        // A new firmware report discards the receiver's stored version, so when both are to be
        // shown ShowReceiverVersion has to be called after this.
        receiver_.reset();
        ShowLabels();
    }

    void ShowReceiverVersion(const std::string& label, const std::string& note) override {
        receiver_ = Shown{ConnectionMode::kReceiver, ShownLabel::From(label), note};
        SetTitle(kReceiverLabel, receiver_->label.Text());
        SetTitle(kReceiverStatus, note);
    }

    void OfferUpdate(int kind) override {
        // While an offer's dialogs are open, a further call returns at once. That offer is
        // dropped, not queued.
        if (window_ == nullptr || updates_ == nullptr || offering_) {
            return;
        }
        offering_ = true;
        if (kind == kOfferSoftware) {
            OfferSoftware();
        } else if (kind == kOfferFirmware) {
            OfferFirmware();
        }
        offering_ = false;
    }

  private:
    // What a Show call was given, kept so the row can be written again.
    struct Shown {
        ConnectionMode kind = ConnectionMode::kNone;
        ShownLabel label;
        std::string note;
    };

    // Gives null before Create; the helpers below check for it, so they do nothing for a control
    // that is not there.
    DUI::MControl* C(int id) const { return page_ != nullptr ? page_->FindChild(id) : nullptr; }
    void Place(int id, const DUI::Rect& r) {
        if (auto* c = C(id)) {
            c->SetRect(r);
        }
    }
    void SetTitle(int id, const std::string& text) {
        if (auto* c = C(id)) {
            c->SetTitle(text);
        }
    }
    void SetEnabled(int id, bool enabled) {
        if (auto* c = C(id)) {
            c->SetEnabled(enabled);
        }
    }

    // The version labels: the label goes to the row of the connection kind,
    // whose check button is the only one enabled.
    void ShowLabels() {
        // Both rows go back to bare captions first, which clears the row of the previous
        // connection kind. The stored label has to be written after this or it would be lost.
        SetTitle(kFirmwareLabel, GetLanText(551));
        SetTitle(kReceiverLabel, GetLanText(552));
        SetTitle(kFirmwareStatus, "");
        SetTitle(kReceiverStatus, "");
        // firmware_ must hold a value here: RefreshTexts tests it and ShowFirmwareVersion has just
        // set it.
        const bool receiver = firmware_->kind == ConnectionMode::kReceiver;
        // The stored note only counts as present or absent. A non-empty one is shown as text 580
        // in the current language, whatever its wording.
        const std::string note = firmware_->note.empty() ? std::string() : GetLanText(580);
        SetTitle(receiver ? kReceiverLabel : kFirmwareLabel, firmware_->label.Text());
        SetTitle(receiver ? kReceiverStatus : kFirmwareStatus, note);
        SetEnabled(kFirmwareCheck, !receiver);
        SetEnabled(kReceiverCheck, receiver);
        // Written last, so a separate receiver report wins over a firmware label that went to the
        // same row.
        if (receiver_) {
            SetTitle(kReceiverLabel, receiver_->label.Text());
            SetTitle(kReceiverStatus, receiver_->note.empty() ? std::string() : GetLanText(580));
        }
    }

    // Null when the window is not a MainWindowShell; the callers then open no update window,
    // though the task is already pushed. window_ must be set, which OfferUpdate checks.
    gui::MainWindowShell* Shell() const {
        // The update windows belong to the main window, which closes them when it goes.
        return dynamic_cast<gui::MainWindowShell*>(&window_->Window());
    }

    void OfferSoftware() {
        // A copy, so the version in the message stays the same whatever happens to the shared
        // state meanwhile.
        const std::string remote = updates_->State().remoteSoftwareVersion;
        if (remote.empty()) {
            return;
        }
        const std::string message = GetLanText(582) + ":V" + remote + ", " + GetLanText(583);
        // Only the result 1 counts as consent; any other answer ends the offer before a task is
        // pushed.
        if (ShowMessageBox(message, &window_->Window(), GetLanText(581), kMessageBoxOkCancel) !=
            1) {
            return;
        }
        // Pushed before the window opens, because ShowModal holds this method until the window is
        // closed.
        window_->PushTask(Task::kInstallerDownload);
        gui::MainWindowShell* shell = Shell();
        UpdateProcessDlg* dlg = shell != nullptr ? shell->OpenDownloadWindow() : nullptr;
        if (dlg == nullptr) {
            return;
        }
        dlg->ShowModal();
        // Closed by the user while it ran: the download ends with it.
        updates_->StopSoftwareTransfer();
    }

    void OfferFirmware() {
        const std::string remote = updates_->State().remoteFirmwareVersion;
        if (remote.empty()) {
            return;
        }
        // Shows the first character and the last two: "1234" gives "1" and "34", so the message
        // reads V1.34.
        const auto [first, last] = update::VersionDisplayParts(remote);
        const std::string message =
            GetLanText(582) + ":V" + first + "." + last + ", " + GetLanText(583);
        if (ShowMessageBox(message, &window_->Window(), GetLanText(551), kMessageBoxOkCancel) !=
            1) {
            return;
        }
        window_->PushTask(Task::kFirmwareUpgrade);
        gui::MainWindowShell* shell = Shell();
        // Unlike the download, closing this window stops nothing: no call to updates_ follows
        // ShowModal.
        if (UpdateTipDlg* dlg = shell != nullptr ? shell->OpenUpgradeWindow() : nullptr) {
            dlg->ShowModal();
        }
    }

    std::shared_ptr<update::UpdateCenter> updates_;
    // Borrowed from the caller of Create and not freed here, so the page and the window must stay
    // alive while this object is used.
    DUI::MTabLayout* page_ = nullptr;
    MainWindowServices* window_ = nullptr;
    std::optional<Shown> firmware_;
    std::optional<Shown> receiver_;
    bool offering_ = false;
};

}  // namespace

std::unique_ptr<VersionPage> MakeVersionPage(std::shared_ptr<update::UpdateCenter> updates) {
    return std::make_unique<VersionPageImpl>(std::move(updates));
}

}  // namespace pointrix::ui
