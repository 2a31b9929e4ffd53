// Shared pieces of the widget tests: a window that records what it
// receives, and access to a control's widget.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "support/gui_test_app.h"
#include "ui/dui/dui.h"
#include "ui/dui/qt/native.h"

namespace pointrix::test {

// Equality covers all three fields, so a test can compare whole records or lists of them.
struct EventRecord {
    int id;
    int event;
    std::intptr_t param;
    bool operator==(const EventRecord&) const = default;
};

struct MessageRecord {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Keeps what the window receives in order of arrival, for a test to read later. The lists have no
// lock, so they belong to the UI thread.
class RecordingWindow : public DUI::MDialog {
  public:
    std::vector<EventRecord> events;
    std::vector<MessageRecord> messages;
    std::vector<int> timers;
    // Called from OnInitDialog when set; an empty function is skipped.
    std::function<void()> onInit;

    bool Make(int w = 600, int h = 400) {
        // Comes before Create because Qt needs its application object before the first widget.
        App();
        return Create(nullptr, "TestWindow", DUI::kStyleDefault, 0, w, h);
    }
    // Events of one kind only.
    std::vector<EventRecord> Of(int event) const {
        // A copy in order of arrival, which later events do not change.
        std::vector<EventRecord> out;
        for (const auto& e : events) {
            if (e.event == event) {
                out.push_back(e);
            }
        }
        return out;
    }

  protected:
    int OnMessage(int id, int event, std::intptr_t param) override {
        events.push_back({id, event, param});
        return 1;
    }
    std::intptr_t OnWindowMessage(unsigned message, std::uintptr_t w, std::intptr_t l) override {
        messages.push_back({message, w, l});
        return 1;
    }
    void OnTimer(int id) override { timers.push_back(id); }
    void OnInitDialog() override {
        if (onInit) {
            onInit();
        }
    }
};

inline QWidget* WidgetOf(const DUI::MControl* c) {
    return DUI::detail::WidgetOf(c);
}
// Windows are passed by reference and controls by pointer, which keeps the two overloads apart.
inline QWidget* WidgetOf(DUI::MWindow& w) {
    return DUI::detail::HostWidget(&w);
}

}  // namespace pointrix::test
