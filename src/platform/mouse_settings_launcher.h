// Opens the desktop's own mouse settings without waiting for them; each
// desktop platform has its own way (platform/linux: a tool found on PATH).
#pragma once

#include <string>

namespace pointrix {

class MouseSettingsLauncher {
  public:
    enum class Result { kStarted, kNotFound, kFailed };
    struct Outcome {
        Result result = Result::kNotFound;
        std::string tool;   // what was started (or failed to start)
        std::string error;  // for kFailed
    };
    virtual ~MouseSettingsLauncher() = default;
    virtual Outcome Launch() = 0;
};

// Where no launcher was handed in: there is no tool to start.
class NoMouseSettingsLauncher final : public MouseSettingsLauncher {
  public:
    Outcome Launch() override { return {}; }
};

}  // namespace pointrix
