/*
 * Keeps the process-wide values of the widget layer in one structure guarded by one mutex. The
 * accessors lock it for their whole body, and the string getters return copies made while the lock
 * is held, so no caller keeps a reference into shared state.
 */
#include "ui/dui/manager.h"

#include <mutex>

namespace DUI {

namespace {
struct ManagerState {
    std::mutex mutex;
    void* instance = nullptr;
    std::string deviceName;
    std::string theme;
    std::string fontName;
};
// Built on first use, so static initialisers elsewhere can call the accessors before this file's
// own globals are set up.
ManagerState& State() {
    static ManagerState state;
    return state;
}
}  // namespace

Argb Manager::m_select_color = 0xFF2D9CFFu;

void Manager::SetInstance(void* instance) {
    std::lock_guard lock(State().mutex);
    State().instance = instance;
}
void* Manager::GetInstance() {
    std::lock_guard lock(State().mutex);
    return State().instance;
}
void Manager::SetDeviceName(const std::string& name) {
    std::lock_guard lock(State().mutex);
    State().deviceName = name;
}
std::string Manager::GetDeviceName() {
    std::lock_guard lock(State().mutex);
    return State().deviceName;
}
void Manager::SetTheme(const std::string& skinFolder) {
    std::lock_guard lock(State().mutex);
    State().theme = skinFolder;
}
std::string Manager::GetTheme() {
    std::lock_guard lock(State().mutex);
    return State().theme;
}
void Manager::SetFontName(const std::string& family) {
    std::lock_guard lock(State().mutex);
    State().fontName = family;
}
std::string Manager::GetFontName() {
    std::lock_guard lock(State().mutex);
    return State().fontName;
}

}  // namespace DUI
