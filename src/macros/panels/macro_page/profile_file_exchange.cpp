// The profile chooser's import and export, through the window the macro
// page was created in.
#include <system_error>

#include "device/task_codes.h"
#include "exchange/profile_file.h"
#include "features/lighting.h"
#include "macros/panels/macro_page/macro_editor_page.h"
#include "macros/panels/macro_page/macro_page.h"
#include "store/settings_database.h"
#include "ui/main_window/main_window_ids.h"

namespace pointrix::ui {

namespace {

using device::Task;

// Exports a profile to a file and imports one, using the window services and file chooser of the
// macro page it refers to. It keeps only a reference, so the page must outlive it, and it does
// nothing until the page has a window. After a successful import it queues a full write to the
// device and then a reload of the pages. The factory at the end builds the page and this helper
// together.
class ProfileFileExchange final : public ProfileFiles {
  public:
    explicit ProfileFileExchange(MacroEditorPage& page) : page_(page) {}

    void Export(int profile) override {
        MainWindowServices* w = page_.Services();
        if (w == nullptr || profile <= 0) {
            return;
        }
        FileRequest request;
        request.save = true;
        request.filterLabel = "Profile (*.xml)";
        request.pattern = "*.xml";
        const auto file = page_.Files().Choose(request, &w->Window());
        if (!file) {
            return;
        }
        exchange::ProfileExportRequest what;
        // The requested profile and the active one are passed separately, as they need not be the
        // same.
        what.buttonsProfile = profile;
        what.currentProfile = w->ActiveProfile();
        // The caption is taken from the profile control as shown; without that control it stays as
        // the request was initialised.
        if (DUI::MControl* caption = w->Window().FindControl(kIdProfile)) {
            what.caption = caption->GetTitle();
        }
        what.offersLighting = w->Device().lighting;
        exchange::ExportProfileFile(w->Database(), what, *file);
    }

    void Import(int profile) override {
        MainWindowServices* w = page_.Services();
        if (w == nullptr || profile <= 0) {
            return;
        }
        FileRequest request;
        request.save = false;
        request.filterLabel = "MouseKey (*.xml)";
        request.pattern = "*.xml";
        const auto file = page_.Files().Choose(request, &w->Window());
        std::error_code ec;
        if (!file || !std::filesystem::is_regular_file(*file, ec)) {
            return;
        }
        const CurrentDevice& device = w->Device();
        // A profile gets its light rows before the file's lighting can reach them.
        const auto lightRows = [&] {
            // Without lighting this is true at once and the database is not touched; otherwise the
            // import learns whether the rows could be ensured.
            return !device.lighting ||
                   features::EnsureLightRows(w->Database(), profile, device.lightModes);
        };
        const exchange::ProfileImportResult result =
            exchange::ImportProfileFile(w->Database(), profile, device.lighting, *file, lightRows);
        // A failed import says nothing and changes nothing.
        if (result.status != exchange::ProfileImportStatus::kImported) {
            return;
        }
        if (result.renamed) {
            if (DUI::MControl* caption = w->Window().FindControl(kIdProfile)) {
                caption->SetTitle(result.name);
            }
        }
        // The write is queued and reported to the window before the reload, so the order of tasks
        // is device first, pages second.
        w->PushTask(Task::kWriteAll);
        w->FullWriteQueued(profile);
        // The pages then show what the file brought.
        w->PushTask(Task::kReload);
    }

  private:
    MacroEditorPage& page_;
};

}  // namespace

MacroPageWithFiles MakeMacroPage(MacroPageParts parts) {
    auto page =
        std::make_unique<MacroEditorPage>(std::move(parts.files), parts.keyCapture, parts.clock);
    MacroPageWithFiles made;
    // The reference is taken before the pointer is moved. Moving a unique_ptr leaves the page at
    // its address, so the reference stays valid, whereas after the move *page would dereference
    // null.
    made.profileFiles = std::make_unique<ProfileFileExchange>(*page);
    made.page = std::move(page);
    return made;
}

}  // namespace pointrix::ui
