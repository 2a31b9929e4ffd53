// A private session bus for a test, and the test's own peers on it: a
// client that reads properties, calls methods and collects signals, and a
// notification service that records what it is asked to show.
#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "support/child_process.h"

namespace pointrix::test {

// `dbus-daemon --session` listening at <folder>/bus; gone with the object.
class PrivateBus {
  public:
    explicit PrivateBus(const std::filesystem::path& folder);
    bool Ok() const { return ok_; }
    const std::string& Address() const { return address_; }
    // "DBUS_SESSION_BUS_ADDRESS=..." for the processes that use it.
    std::string Environment() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }

  private:
    std::string address_;
    std::unique_ptr<ChildProcess> daemon_;
    bool ok_ = false;
};

struct BusCallResult {
    bool ok = false;
    std::string errorName;
    std::string errorMessage;
    std::string reply;  // the reply's values as text, as Property gives them, space-separated
};

// One argument of a call: D-Bus u, b or s.
using BusArgument = std::variant<std::uint32_t, bool, std::string>;

// One PropertiesChanged signal: the object, and each changed property with
// its value as text (numbers in decimal, arrays as "a,b,c", structures as
// "(a|b|c)").
struct PropertyChange {
    std::string path;
    std::vector<std::pair<std::string, std::string>> values;
};

// A client connection used from one thread.
class BusClient {
  public:
    explicit BusClient(const std::string& address);
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;
    bool Ok() const { return bus_ != nullptr; }

    bool NameHasOwner(const std::string& name);
    // A property's value as text (the form of PropertyChange); nullopt when
    // it cannot be read.
    std::optional<std::string> Property(const std::string& service, const std::string& path,
                                        const std::string& interface, const std::string& name);
    // A method call with 32-bit unsigned arguments only.
    BusCallResult Call(const std::string& service, const std::string& path,
                       const std::string& interface, const std::string& member,
                       const std::vector<std::uint32_t>& args = {});
    BusCallResult Call(const std::string& service, const std::string& path,
                       const std::string& interface, const std::string& member,
                       const std::vector<BusArgument>& args);
    std::optional<std::string> Introspect(const std::string& service, const std::string& path);

    // From now on every PropertiesChanged below `pathNamespace` and every
    // signal of `interface` is kept.
    bool Watch(const std::string& pathNamespace, const std::string& interface);
    // Dispatches what has arrived, waiting at most `ms` for something.
    void Process(int ms);
    const std::vector<PropertyChange>& Changes() const { return changes_; }
    // Signals of the watched interface: "Member" and each argument, space-separated.
    const std::vector<std::string>& Signals() const { return signals_; }

  private:
    static int OnSignal(sd_bus_message* m, void* self, sd_bus_error* error);
    sd_bus* bus_ = nullptr;
    std::vector<sd_bus_slot*> slots_;
    std::string watchedInterface_;
    std::vector<PropertyChange> changes_;
    std::vector<std::string> signals_;
};

// Polls `done` (running the client's dispatch in between) until it holds
// or `ms` ran out.
bool WaitFor(BusClient& client, const std::function<bool()>& done, int ms = 20000);

// org.freedesktop.Notifications on the bus, answering on its own thread.
class NotificationReceiver {
  public:
    struct Notice {
        std::string app;
        std::string summary;
        std::string body;
    };
    explicit NotificationReceiver(const std::string& address);
    ~NotificationReceiver();
    NotificationReceiver(const NotificationReceiver&) = delete;
    NotificationReceiver& operator=(const NotificationReceiver&) = delete;
    bool Ok() const { return ok_; }
    std::vector<Notice> Received() const;

  private:
    static int OnNotify(sd_bus_message* m, void* self, sd_bus_error* error);
    void Run();
    sd_bus* bus_ = nullptr;
    sd_bus_slot* slot_ = nullptr;
    std::atomic<bool> stop_{false};
    bool ok_ = false;
    mutable std::mutex mutex_;
    std::vector<Notice> received_;
    std::thread thread_;
};

}  // namespace pointrix::test
