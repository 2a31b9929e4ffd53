// The macro page's state and handlers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "macros/event_editing.h"
#include "macros/key_capture_routing.h"
#include "macros/macro_library.h"
#include "macros/macro_recorder.h"
#include "macros/panels/macro_page/file_chooser.h"
#include "macros/panels/macro_page/page_keys.h"
#include "macros/record_list.h"
#include "ui/dui/dui.h"
#include "ui/key_capture/key_capture.h"
#include "ui/main_window/feature_pages.h"

namespace pointrix::ui {

// Ties the macro page's controls to three things: the settings database, an in-memory list of the
// selected macro's events, and a recorder fed by captured keys. Control events, menu items and
// finished row edits arrive through the overridden handlers and are passed to the private ones.
// The window pointer is null at first, so code that can run before the page is created has to test
// it. The event list holds one macro at a time and must match the selected macro, since edits are
// saved from it.
class MacroEditorPage final : public MacroPage {
  public:
    MacroEditorPage(std::unique_ptr<FileChooser> files, KeyCaptureService* keyCapture,
                    const macros::MonotonicClock* clock);
    ~MacroEditorPage() override;

    void Create(DUI::MTabLayout& page, MainWindowServices& window) override;
    void Layout(const DUI::Rect& page, double scale) override;
    int OnControl(int id, int event, std::intptr_t param) override;
    void RefreshTexts() override;
    void Reload(int profile) override;
    void DeviceChanged(const CurrentDevice& device) override;
    void OnMenu(unsigned message, std::intptr_t item) override;

    // The selected device went offline: a running recording ends.
    void DeviceOffline() override;
    // Binds the selected macro to a button of the active profile and hands
    // its bytes to the next button-map write.
    bool BindSelectedMacro(int buttonCode);

    // Null until a window is set; the profile import and export ask for it on each call and do
    // nothing while it is null.
    MainWindowServices* Services() const { return window_; }
    FileChooser& Files() { return *files_; }
    bool Recording() const { return recorder_.recording(); }
    // Callers take an id of 0 or less as no macro selected and leave the database alone.
    int SelectedMacro() const;
    const macros::RecordList& Events() const { return list_; }
    // The pop-up menu last opened (tests choose from it).
    DUI::MenuWnd* OpenedMenu() const { return menu_.get(); }

  private:
    // The event list's column widths and type names (texts 393 to 395).
    void ShowEventColumns();
    std::vector<int> eventColumns_;
    DUI::MControl* C(int id) const;
    template <class T>
    T* Get(int id) const {
        // Gives nullptr both for a missing control and for one of another type, so callers test
        // the result before use.
        return dynamic_cast<T*>(C(id));
    }
    DUI::MacroList* List() const;
    DUI::CRecordList* RecordCtrl() const;
    DUI::MComboBox* ButtonChooser() const;
    int DeviceCode() const;
    std::string ShownName(const std::string& stored) const;

    void CreateControls(DUI::MTabLayout& page);

    // Macro list.
    void ReloadMacroList();
    void LoadMacro(int macroId);
    void NewMacro();
    void DeleteMacro();
    void RenameFinished(int row);
    void OpenMacroMenu();
    void MacroMenu(int item);
    void AddListedMacro(const store::Macro& macro);
    void ImportFile(int item);
    void ExportFile(int item);

    // Settings.
    void RadioChosen(int id);
    void PauseFieldLeft();
    void RepeatFieldLeft();
    void SaveSettings();
    int SelectedRadio(int first, int last) const;

    // Events.
    void ShowRows();
    void SaveEvents();
    void RowClicked(int row);
    void OpenInsertMenu();
    void InsertMenu(int item);
    void OpenRowMenu();
    void RowMenu(int item);
    void DeleteRow();
    void DeleteAllRows();
    void HideEditor();
    void KindChosen();
    void ValueFocused();
    void ValueLeft();
    void ButtonChosen();

    // Recording.
    void ToggleRecording();
    void StartRecording();
    void StopRecording();
    void RecordedKey(const macros::KeyEvent& key);
    void EnableForRecording(bool recording);

    std::unique_ptr<FileChooser> files_;
    // Declared ahead of keys_, so it is destroyed after it; a capture that refers to this service
    // never outlives it.
    std::unique_ptr<KeyCaptureService> ownService_;
    std::unique_ptr<PageKeyCapture> keys_;
    std::unique_ptr<macros::MonotonicClock> ownClock_;
    // A plain pointer, not an owner: a clock passed in by the caller has to live as long as the
    // page.
    const macros::MonotonicClock* clock_;
    macros::KeyCapture capture_;
    macros::MacroRecorder recorder_;
    // LoadMacro refills this from the database; it is cleared when the macro cannot be loaded, so
    // no rows of an earlier macro remain.
    macros::RecordList list_;
    DUI::MTabLayout* page_ = nullptr;
    MainWindowServices* window_ = nullptr;
    DUI::Rect pageRect_;
    double scale_ = 1.0;
    int profile_ = 0;
    bool editorShown_ = false;
    int tooLongMacro_ = 0;  // the macro last said to be longer than the mouse takes
    // Kept as a member so that the menu outlives the function that opens it; opening another one
    // destroys the previous menu.
    std::unique_ptr<DUI::MenuWnd> menu_;
    std::unique_ptr<DUI::MDialog> keyDialog_;
};

}  // namespace pointrix::ui
