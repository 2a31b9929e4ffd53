// A page whose controls are made when it is first shown. What the window
// tells it before then is kept, the latest call of each kind in the order
// the calls came, and made once the page is built, so the page shows what
// it would have shown had it been built at start.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace pointrix::ui {

class DeferredPage {
  public:
    explicit DeferredPage(std::function<void()> build) : build_(std::move(build)) {}

    bool Built() const { return built_; }
    // Builds the page and makes the kept calls; nothing when built already.
    void EnsureBuilt();
    // Runs `call` at once on a built page; otherwise keeps it in place of
    // a kept call of the same kind.
    void Call(int kind, std::function<void()> call);

  private:
    std::function<void()> build_;
    bool built_ = false;
    std::vector<std::pair<int, std::function<void()>>> kept_;
};

}  // namespace pointrix::ui
