#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "device_view.h"

namespace pointrix::device {

// One call the worker made: its name, its numbers and its text.
struct ViewCall {
    std::string name;
    std::vector<long long> numbers;
    std::string text;
    bool operator==(const ViewCall&) const = default;
};

// Keeps every call, for headless runs and tests; safe to read from another
// thread while the worker calls it.
class RecordingDeviceView final : public DeviceView {
  public:
    std::vector<ViewCall> Calls() const;
    std::vector<ViewCall> CallsNamed(const std::string& name) const;
    std::size_t Count(const std::string& name) const;
    void Clear();
    // Waits until the calls satisfy the predicate; false when the time ran out.
    bool WaitUntil(const std::function<bool(const std::vector<ViewCall>&)>& done,
                   std::chrono::milliseconds limit) const;
    // Waits until a call of that name (and those numbers, when given) came.
    bool WaitFor(const std::string& name, std::chrono::milliseconds limit,
                 const std::vector<long long>& numbers = {}) const;

    POINTRIX_DEVICE_VIEW_CALLS(POINTRIX_DEVICE_VIEW_OVERRIDE)

  private:
    void Add(ViewCall call);

    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<ViewCall> calls_;
};

}  // namespace pointrix::device
