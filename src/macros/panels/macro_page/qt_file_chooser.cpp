// The desktop's file dialogs.
#include <QFileDialog>
#include <QStandardPaths>
#include <QString>

#include "macros/panels/macro_page/file_chooser.h"
#include "ui/dui/qt/native.h"
#include "ui/dui/window.h"

namespace pointrix::ui {

namespace {

// Shows a modal Qt file dialog that starts in the user's documents folder and returns the chosen
// path, or nothing if the user cancels. One request flag switches between saving and opening.
class DesktopFileChooser final : public FileChooser {
  public:
    std::optional<std::filesystem::path> Choose(const FileRequest& request,
                                                DUI::MWindow* owner) override {
        QWidget* parent = owner != nullptr ? DUI::detail::HostWidget(owner) : nullptr;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Qt takes the name pattern from the parentheses in the label, so "Macro (*.xml)" both
        // names the filter and limits the files listed.
        const QString filter = QString::fromStdString(request.filterLabel);
        QFileDialog dialog(parent, QString(), folder, filter);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        // Left off, so the dialog asks before an existing file is replaced on saving.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setSizeGripEnabled(true);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        const std::filesystem::path chosen = dialog.selectedFiles().front().toStdString();
        // Only opening needs an existing file; a save may name a new one.
        if (!request.save && !std::filesystem::is_regular_file(chosen)) {
            return std::nullopt;
        }
        return chosen;
    }
};

}  // namespace

std::unique_ptr<FileChooser> MakeDesktopFileChooser() {
    return std::make_unique<DesktopFileChooser>();
}

}  // namespace pointrix::ui
