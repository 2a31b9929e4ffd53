// Asking the user for a file to read or write. The page only describes the
// request; the toolkit side shows the desktop's dialog, tests answer it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace DUI {
class MWindow;
}

namespace pointrix::ui {

struct FileRequest {
    bool save = false;        // save: asks before replacing a file
    std::string filterLabel;  // "Macro (*.xml)"
    std::string pattern;      // "*.xml"
};

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // Nullopt when the user cancelled. An open request returns only a file
    // that exists.
    virtual std::optional<std::filesystem::path> Choose(const FileRequest& request,
                                                        DUI::MWindow* owner) = 0;
};

// The desktop's open and save dialogs, starting in the documents folder.
std::unique_ptr<FileChooser> MakeDesktopFileChooser();

// A chooser that asks `answer` (tests, scripted runs).
class ScriptedFileChooser final : public FileChooser {
  public:
    using Answer = std::function<std::optional<std::filesystem::path>(const FileRequest& request)>;
    explicit ScriptedFileChooser(Answer answer) : answer_(std::move(answer)) {}
    std::optional<std::filesystem::path> Choose(const FileRequest& request,
                                                DUI::MWindow*) override {
        return answer_ ? answer_(request) : std::nullopt;
    }

  private:
    Answer answer_;
};

}  // namespace pointrix::ui
