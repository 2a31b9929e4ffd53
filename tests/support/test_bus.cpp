/*
 * Gives tests a message bus of their own and the two ends of a conversation on it. PrivateBus runs
 * a dbus-daemon on a socket in a given folder; BusClient connects to an address to make calls and
 * collect signals; NotificationReceiver plays the desktop notification service on its own
 * connection and thread. Signals reach a BusClient's lists only while its connection is being
 * processed, so a test must call Process or WaitFor before it looks. Replies and signal arguments
 * become text through ReadValue, which lets tests compare plain strings.
 */
#include "support/test_bus.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <thread>

namespace pointrix::test {

namespace {

// The next value of the message as text; the message moves past it.
std::optional<std::string> ReadValue(sd_bus_message* m) {
    char type = 0;
    const char* contents = nullptr;
    // Zero means there is nothing left at this level and a negative value is an error; both yield
    // no value.
    if (sd_bus_message_peek_type(m, &type, &contents) <= 0) {
        return std::nullopt;
    }
    // Fields are joined with '|' inside parentheses: a struct of 5 and "a" reads "(5|a)".
    if (type == SD_BUS_TYPE_STRUCT) {
        if (sd_bus_message_enter_container(m, type, contents) < 0) {
            return std::nullopt;
        }
        std::string text = "(";
        bool first = true;
        // With false, the check is for the end of the container just entered, not of the whole
        // message.
        while (sd_bus_message_at_end(m, false) == 0) {
            const std::optional<std::string> item = ReadValue(m);
            if (!item) {
                break;
            }
            text += (first ? "" : "|") + *item;
            first = false;
        }
        sd_bus_message_exit_container(m);
        return text + ")";
    }
    // A variant shows as the bare value inside it and an array as its items joined by commas, so a
    // variant holding the strings a and b reads "a,b". An empty array gives an empty text, not a
    // missing value.
    if (type == SD_BUS_TYPE_VARIANT || type == SD_BUS_TYPE_ARRAY) {
        if (sd_bus_message_enter_container(m, type, contents) < 0) {
            return std::nullopt;
        }
        std::string text;
        if (type == SD_BUS_TYPE_VARIANT) {
            text = ReadValue(m).value_or("?");
        } else {
            bool first = true;
            while (sd_bus_message_at_end(m, false) == 0) {
                const std::optional<std::string> item = ReadValue(m);
                if (!item) {
                    break;
                }
                text += (first ? "" : ",") + *item;
                first = false;
            }
        }
        sd_bus_message_exit_container(m);
        return text;
    }
    switch (type) {
        case SD_BUS_TYPE_STRING:
        case SD_BUS_TYPE_OBJECT_PATH:
        case SD_BUS_TYPE_SIGNATURE: {
            // sd-bus hands out a pointer into the message, so the text is copied before the
            // message can be released.
            const char* s = nullptr;
            if (sd_bus_message_read_basic(m, type, &s) < 0) {
                return std::nullopt;
            }
            return std::string(s);
        }
        case SD_BUS_TYPE_BOOLEAN: {
            // sd-bus stores a boolean as an int; a C++ bool would be too small for the write.
            int b = 0;
            if (sd_bus_message_read_basic(m, type, &b) < 0) {
                return std::nullopt;
            }
            return std::string(b != 0 ? "true" : "false");
        }
        case SD_BUS_TYPE_UINT32: {
            std::uint32_t u = 0;
            if (sd_bus_message_read_basic(m, type, &u) < 0) {
                return std::nullopt;
            }
            return std::to_string(u);
        }
        case SD_BUS_TYPE_INT32: {
            std::int32_t i = 0;
            if (sd_bus_message_read_basic(m, type, &i) < 0) {
                return std::nullopt;
            }
            return std::to_string(i);
        }
        default:
            // Types not handled above, such as a byte or a double, are stepped over so that the
            // values after them can still be read.
            sd_bus_message_skip(m, nullptr);
            return std::string("?");
    }
}

// Returns a connection the caller must release, or null on failure. Marking it as a bus client
// makes sd-bus register with the daemon and get a unique name, without which the daemon would not
// route its messages.
sd_bus* Connect(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) {
        return nullptr;
    }
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

}  // namespace

PrivateBus::PrivateBus(const std::filesystem::path& folder) {
    const std::filesystem::path socket = folder / "bus";
    address_ = "unix:path=" + socket.string();
    std::error_code ec;
    // The daemon puts its socket in this folder, so it must exist before the daemon starts.
    std::filesystem::create_directories(folder, ec);
    // With --nofork the daemon stays the very process that ChildProcess started instead of moving
    // to the background.
    daemon_ = std::make_unique<ChildProcess>(
        "/usr/bin/dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--address=" + address_},
        std::vector<std::string>{}, folder / "dbus-daemon.log");
    // The socket's appearance is the sign that the daemon is up. It is looked for every 10 ms for
    // up to 10 seconds; if the daemon did not start or time runs out, ok_ is not set.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (daemon_->Started() && std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(socket, ec)) {
            ok_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

BusClient::BusClient(const std::string& address) : bus_(Connect(address)) {}

BusClient::~BusClient() {
    // The slots carry `this` as callback data, so the matches are dropped before the connection is
    // closed.
    for (sd_bus_slot* slot : slots_) {
        sd_bus_slot_unref(slot);
    }
    if (bus_ != nullptr) {
        sd_bus_flush_close_unref(bus_);
    }
}

// False means either that nobody owns the name or that the call failed; the two are not told
// apart.
bool BusClient::NameHasOwner(const std::string& name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int has = 0;
    const bool ok = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                                       name.c_str()) >= 0 &&
                    sd_bus_message_read(reply, "b", &has) >= 0;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return ok && has != 0;
}

std::optional<std::string> BusClient::Property(const std::string& service, const std::string& path,
                                               const std::string& interface,
                                               const std::string& name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::optional<std::string> value;
    if (sd_bus_call_method(bus_, service.c_str(), path.c_str(), "org.freedesktop.DBus.Properties",
                           "Get", &error, &reply, "ss", interface.c_str(), name.c_str()) >= 0) {
        // Get answers with a variant, which ReadValue unwraps, so a boolean property reads "true"
        // or "false". An error reply leaves the value empty.
        value = ReadValue(reply);
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return value;
}

BusCallResult BusClient::Call(const std::string& service, const std::string& path,
                              const std::string& interface, const std::string& member,
                              const std::vector<std::uint32_t>& args) {
    // Each number becomes a BusArgument holding a uint32, so the other overload sends it as such.
    return Call(service, path, interface, member,
                std::vector<BusArgument>(args.begin(), args.end()));
}

BusCallResult BusClient::Call(const std::string& service, const std::string& path,
                              const std::string& interface, const std::string& member,
                              const std::vector<BusArgument>& args) {
    BusCallResult result;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    if (sd_bus_message_new_method_call(bus_, &call, service.c_str(), path.c_str(),
                                       interface.c_str(), member.c_str()) < 0) {
        result.errorName = "cannot make the call";
        return result;
    }
    // Each argument's wire type follows the variant's alternative. sd-bus wants a pointer to the
    // value for numbers and booleans, but the character pointer itself for strings, and a boolean
    // has to be passed as an int.
    for (const BusArgument& a : args) {
        if (const auto* u = std::get_if<std::uint32_t>(&a)) {
            sd_bus_message_append_basic(call, SD_BUS_TYPE_UINT32, u);
        } else if (const auto* b = std::get_if<bool>(&a)) {
            const int value = *b ? 1 : 0;
            sd_bus_message_append_basic(call, SD_BUS_TYPE_BOOLEAN, &value);
        } else {
            sd_bus_message_append_basic(call, SD_BUS_TYPE_STRING, std::get<std::string>(a).c_str());
        }
    }
    // Long enough for a worker task on a loaded machine.
    result.ok = sd_bus_call(bus_, call, 30'000'000, &error, &reply) >= 0;
    if (!result.ok) {
        // Both fields may be null, and a std::string must not be built from a null pointer.
        result.errorName = error.name != nullptr ? error.name : "";
        result.errorMessage = error.message != nullptr ? error.message : "";
    } else {
        // Goes through all top-level values of the reply, joined with spaces: 5 and true read "5
        // true". A reply without values leaves the text empty while ok is true.
        while (sd_bus_message_at_end(reply, true) == 0) {
            const std::optional<std::string> value = ReadValue(reply);
            if (!value) {
                break;
            }
            result.reply += (result.reply.empty() ? "" : " ") + *value;
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return result;
}

std::optional<std::string> BusClient::Introspect(const std::string& service,
                                                 const std::string& path) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::optional<std::string> xml;
    const char* text = nullptr;
    if (sd_bus_call_method(bus_, service.c_str(), path.c_str(),
                           "org.freedesktop.DBus.Introspectable", "Introspect", &error, &reply,
                           "") >= 0 &&
        sd_bus_message_read(reply, "s", &text) >= 0) {
        // The text belongs to the reply, so it is copied before the reply is released.
        xml = text;
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return xml;
}

// Installs two matches with one callback: property changes on the given path and below it, and
// signals of the interface from any path. A namespace of "/a/b" covers "/a/b" and "/a/b/c" but not
// "/a/bc".
bool BusClient::Watch(const std::string& pathNamespace, const std::string& interface) {
    watchedInterface_ = interface;
    const std::string rules[] = {
        "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
        "path_namespace='" +
            pathNamespace + "'",
        "type='signal',interface='" + interface + "'"};
    for (const std::string& rule : rules) {
        sd_bus_slot* slot = nullptr;
        // Waits for the daemon to accept the rule, so signals sent after Watch has returned true
        // are not missed.
        if (sd_bus_add_match(bus_, &slot, rule.c_str(), &BusClient::OnSignal, this) < 0) {
            return false;
        }
        slots_.push_back(slot);
    }
    return true;
}

// Static because sd-bus takes a plain function pointer; `self` is the client that Watch passed
// along. Property changes go to changes_ and other signals to signals_.
int BusClient::OnSignal(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* client = static_cast<BusClient*>(self);
    const char* member = sd_bus_message_get_member(m);
    const std::string path =
        sd_bus_message_get_path(m) != nullptr ? sd_bus_message_get_path(m) : "";
    if (sd_bus_message_is_signal(m, "org.freedesktop.DBus.Properties", "PropertiesChanged") > 0) {
        PropertyChange change;
        change.path = path;
        const char* interface = nullptr;
        // The body starts with the interface name, followed by an array of name and variant pairs.
        // The list of invalidated names after it is not read.
        if (sd_bus_message_read(m, "s", &interface) < 0 ||
            sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{sv}") < 0) {
            return 0;
        }
        while (sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
            const char* name = nullptr;
            // Reading advances the message, so the name has to be taken before ReadValue gets the
            // value that follows it.
            sd_bus_message_read(m, "s", &name);
            change.values.emplace_back(name != nullptr ? name : "", ReadValue(m).value_or("?"));
            sd_bus_message_exit_container(m);
        }
        client->changes_.push_back(std::move(change));
    } else if (member != nullptr) {
        // The signal's name and its arguments, separated by spaces: a signal Moved with 3 and true
        // is kept as "Moved 3 true".
        std::string text = member;
        while (sd_bus_message_at_end(m, true) == 0) {
            const std::optional<std::string> value = ReadValue(m);
            if (!value) {
                break;
            }
            text += " " + *value;
        }
        client->signals_.push_back(text);
    }
    // Zero tells sd-bus that the message was not consumed, so other handlers may see it too.
    return 0;
}

// Handles what is already queued, including signals that came in while a call waited for its
// reply, then waits up to ms for more and handles that. Waiting first could sleep although
// messages were ready. sd-bus counts in microseconds, so 20 becomes 20,000.
void BusClient::Process(int ms) {
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
    sd_bus_wait(bus_, static_cast<std::uint64_t>(ms) * 1000);
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
}

bool WaitFor(BusClient& client, const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is checked before the clock, so one that already holds succeeds even with ms
    // at 0. The clock is looked at only between steps of about 20 ms, so the wait can run somewhat
    // past its limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        client.Process(20);
    }
    return true;
}

NotificationReceiver::NotificationReceiver(const std::string& address) : bus_(Connect(address)) {
    // Static because sd-bus keeps using the table after registration, so it must live as long as
    // the slot.
    static const sd_bus_vtable kVtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &NotificationReceiver::OnNotify,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    // The object is registered before the name is requested, so whoever finds the name owned also
    // finds the object. If a step fails, no thread starts and ok_ is not set.
    if (bus_ == nullptr ||
        sd_bus_add_object_vtable(bus_, &slot_, "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", kVtable, this) < 0 ||
        sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0) {
        return;
    }
    ok_ = true;
    thread_ = std::thread([this] { Run(); });
}

NotificationReceiver::~NotificationReceiver() {
    // The thread must have ended before the slot and the connection go, since it uses both while
    // it runs.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    sd_bus_slot_unref(slot_);
    if (bus_ != nullptr) {
        sd_bus_flush_close_unref(bus_);
    }
}

void NotificationReceiver::Run() {
    while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        // The wait is limited to 20 ms so that the loop soon notices stop_ even when no message
        // comes.
        sd_bus_wait(bus_, 20'000);
    }
}

int NotificationReceiver::OnNotify(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* receiver = static_cast<NotificationReceiver*>(self);
    const char* app = nullptr;
    std::uint32_t replaces = 0;
    const char* icon = nullptr;
    const char* summary = nullptr;
    const char* body = nullptr;
    // Reads the first five arguments only; actions, hints and timeout stay unread.
    const int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    if (r < 0) {
        // A negative return makes sd-bus answer the caller with an error.
        return r;
    }
    std::uint32_t id = 0;
    {
        std::lock_guard lock(receiver->mutex_);
        receiver->received_.push_back({app, summary, body});
        // The id is the count including this notice, so the first gets 1 and none gets 0.
        // `replaces` is not acted on: an update is kept as one more notice. The lock ends before
        // the reply is sent.
        id = static_cast<std::uint32_t>(receiver->received_.size());
    }
    return sd_bus_reply_method_return(m, "u", id);
}

// Copies under the lock because the receiver's thread may be adding a notice at the same time.
std::vector<NotificationReceiver::Notice> NotificationReceiver::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

}  // namespace pointrix::test
