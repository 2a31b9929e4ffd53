/*
 * Runs a page's deferred construction once, then replays the calls kept for it in order.
 */
#include "ui/main_window/deferred_page.h"

#include <algorithm>

namespace pointrix::ui {

void DeferredPage::EnsureBuilt() {
    if (built_) {
        return;
    }
    // Set before `build_`, so a nested EnsureBuilt returns and a nested Call runs immediately.
    built_ = true;
    build_();
    std::vector<std::pair<int, std::function<void()>>> calls;
    calls.swap(kept_);
    for (auto& [kind, call] : calls) {
        call();
    }
}

void DeferredPage::Call(int kind, std::function<void()> call) {
    if (built_) {
        call();
        return;
    }
    std::erase_if(kept_, [kind](const auto& kept) { return kept.first == kind; });
    kept_.emplace_back(kind, std::move(call));
}

}  // namespace pointrix::ui
