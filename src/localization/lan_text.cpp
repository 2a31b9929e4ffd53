/*
 * Turns a text number into wording of the current language. The language id and the product
 * folder, both process-wide state, name a .lan file, and GetLanText looks the number up there as a
 * decimal key. The id is a plain atomic; the folder is a path, which cannot be one, so a mutex
 * guards it.
 */
#include "localization/lan_text.h"

#include <atomic>
#include <mutex>

#include "localization/language_file.h"
#include "platform/folders.h"

namespace pointrix {

namespace {
std::atomic<int>& LanguageSlot() {
    static std::atomic<int> lcid{kInitialLanguage};
    return lcid;
}
std::mutex& DirMutex() {
    static std::mutex m;
    return m;
}
std::filesystem::path& DirSlot() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

int CurrentLanguage() {
    return LanguageSlot().load();
}
void SetCurrentLanguage(int lcid) {
    LanguageSlot().store(lcid);
}

// An empty slot means no folder has been set. The inner block releases the lock before
// ProductDir() runs, and returning a copy keeps callers from holding a reference into the guarded
// slot.
std::filesystem::path LanguageProductDir() {
    {
        std::lock_guard lock(DirMutex());
        if (!DirSlot().empty()) {
            return DirSlot();
        }
    }
    return ProductDir();
}

void SetLanguageProductDir(const std::filesystem::path& productDir) {
    std::lock_guard lock(DirMutex());
    DirSlot() = productDir;
}

std::filesystem::path LanguageFilePath(const std::filesystem::path& productDir, int lcid) {
    return productDir / "language" / (std::to_string(lcid) + ".lan");
}

std::string GetLanText(int number, std::string_view section) {
    const auto file = LanguageFilePath(LanguageProductDir(), CurrentLanguage());
    LanguageLookup lookup = LookupProfileString(file, section, std::to_string(number));
    return lookup.text ? std::move(*lookup.text) : std::string();
}

}  // namespace pointrix
