// pointrixctl's way to the running window: its session-bus service, through
// sd-bus. Without a session bus, or when nothing owns the window's name,
// there is no window to reach and the callers keep to what they do alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sd_bus;

namespace pointrix::cli {

struct WindowCall {
    bool done = false;      // the window made the change
    bool reached = false;   // false: no window answered on the bus
    std::string errorName;  // the window's refusal
    std::string message;
    std::optional<std::uint32_t> number;  // a reply that is one 32-bit unsigned value
};

// One argument of a call: D-Bus u, b or s.
using WindowArgument = std::variant<std::uint32_t, bool, std::string>;

class WindowBus {
  public:
    // The user's session bus with the window's name owned; nullptr otherwise.
    static std::unique_ptr<WindowBus> Connect();
    ~WindowBus();
    WindowBus(const WindowBus&) = delete;
    WindowBus& operator=(const WindowBus&) = delete;

    // A method of the model's device object, with 32-bit unsigned arguments.
    WindowCall CallDevice(const std::string& deviceAttr, const std::string& method,
                          const std::vector<std::uint32_t>& args = {});
    // A method of any interface of the window's objects.
    WindowCall Call(const std::string& path, const char* interface, const std::string& method,
                    const std::vector<WindowArgument>& args = {});

  private:
    explicit WindowBus(sd_bus* bus) : bus_(bus) {}
    sd_bus* bus_;
};

}  // namespace pointrix::cli
