#include "xcb_focus_watcher.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/library_functions.h"
#include "process_program.h"

namespace pointrix {

namespace {

// libxcb, opened on the first watcher's start so that a process that never watches the
// focus does not map it and what it pulls in.
#define POINTRIX_XCB_FUNCTIONS(X)                               \
    X(change_window_attributes, xcb_change_window_attributes)   \
    X(connect, xcb_connect)                                     \
    X(connection_has_error, xcb_connection_has_error)           \
    X(disconnect, xcb_disconnect)                               \
    X(flush, xcb_flush)                                         \
    X(get_file_descriptor, xcb_get_file_descriptor)             \
    X(get_property, xcb_get_property)                           \
    X(get_property_reply, xcb_get_property_reply)               \
    X(get_property_value, xcb_get_property_value)               \
    X(get_property_value_length, xcb_get_property_value_length) \
    X(get_setup, xcb_get_setup)                                 \
    X(intern_atom, xcb_intern_atom)                             \
    X(intern_atom_reply, xcb_intern_atom_reply)                 \
    X(poll_for_event, xcb_poll_for_event)                       \
    X(screen_next, xcb_screen_next)                             \
    X(setup_roots_iterator, xcb_setup_roots_iterator)

POINTRIX_LIBRARY_FUNCTIONS(XcbFunctions, POINTRIX_XCB_FUNCTIONS);

const XcbFunctions& Xcb() {
    static const XcbFunctions functions = XcbFunctions::Load("libxcb.so.1", "the X11 library");
    return functions;
}

template <typename T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

std::optional<std::uint32_t> ReadWindowProperty(xcb_connection_t* c, xcb_window_t window,
                                                xcb_atom_t property, xcb_atom_t type) {
    const auto cookie = Xcb().get_property(c, 0, window, property, type, 0, 1);
    Reply<xcb_get_property_reply_t> reply(Xcb().get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type != type || reply->format != 32 ||
        Xcb().get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, Xcb().get_property_value(reply.get()), sizeof value);
    return value;
}

std::string ThisHost() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

// Host names in either form, "box" or "box.example.org", letter case aside.
bool SameHost(std::string_view a, std::string_view b) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return out;
    };
    const std::string x = lower(a);
    const std::string y = lower(b);
    if (x.empty() || y.empty()) {
        return false;
    }
    const std::string& shorter = x.size() <= y.size() ? x : y;
    const std::string& longer = x.size() <= y.size() ? y : x;
    return longer == shorter || (longer.starts_with(shorter) && longer[shorter.size()] == '.');
}

}  // namespace

struct XcbFocusWatcher::Connection {
    ~Connection() {
        if (c != nullptr) {
            Xcb().disconnect(c);
        }
    }
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    std::string host;  // this machine's name

    xcb_atom_t Atom(const char* name) const {
        const auto cookie =
            Xcb().intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        Reply<xcb_intern_atom_reply_t> reply(Xcb().intern_atom_reply(c, cookie, nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // A window manager that follows the desktop conventions announces
    // itself on the root window and lists the active-window property.
    bool ManagerNamesActiveWindow() const {
        const auto check = ReadWindowProperty(c, root, supportingWmCheck, XCB_ATOM_WINDOW);
        if (!check || *check == 0) {
            return false;
        }
        const auto cookie = Xcb().get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
        Reply<xcb_get_property_reply_t> reply(Xcb().get_property_reply(c, cookie, nullptr));
        if (!reply || reply->format != 32) {
            return false;
        }
        const auto* atoms = static_cast<const xcb_atom_t*>(Xcb().get_property_value(reply.get()));
        const int count = Xcb().get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i) {
            if (atoms[i] == activeWindow) {
                return true;
            }
        }
        return false;
    }
};

XcbFocusWatcher::XcbFocusWatcher(std::string display) : display_(std::move(display)) {}

XcbFocusWatcher::~XcbFocusWatcher() = default;

bool XcbFocusWatcher::Start(std::string* why) {
    auto fail = [&](const std::string& reason) {
        x_.reset();
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    };
    const char* env = std::getenv("DISPLAY");
    if (display_.empty() && (env == nullptr || *env == '\0')) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return fail(wayland != nullptr && *wayland != '\0'
                        ? "a Wayland session without an X11 display"
                        : "no X11 display");
    }
    if (!Xcb().error.empty()) {
        return fail(Xcb().error);
    }
    auto x = std::make_unique<Connection>();
    int screenNumber = 0;
    x->c = Xcb().connect(display_.empty() ? nullptr : display_.c_str(), &screenNumber);
    if (x->c == nullptr || Xcb().connection_has_error(x->c) != 0) {
        return fail("the X11 display cannot be opened");
    }
    xcb_screen_iterator_t screens = Xcb().setup_roots_iterator(Xcb().get_setup(x->c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        Xcb().screen_next(&screens);
    }
    if (screens.rem == 0) {
        return fail("the X11 display has no screen");
    }
    x->root = screens.data->root;
    x->activeWindow = x->Atom("_NET_ACTIVE_WINDOW");
    x->supportingWmCheck = x->Atom("_NET_SUPPORTING_WM_CHECK");
    x->supported = x->Atom("_NET_SUPPORTED");
    x->wmPid = x->Atom("_NET_WM_PID");
    x->host = ThisHost();
    if (x->activeWindow == XCB_ATOM_NONE || !x->ManagerNamesActiveWindow()) {
        return fail("no window manager that names the active window");
    }
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    Xcb().change_window_attributes(x->c, x->root, XCB_CW_EVENT_MASK, &mask);
    Xcb().flush(x->c);
    x_ = std::move(x);
    last_ = ActiveWindow().value_or(0);
    return true;
}

int XcbFocusWatcher::EventFd() const {
    return x_ ? Xcb().get_file_descriptor(x_->c) : -1;
}

std::optional<std::uint32_t> XcbFocusWatcher::ActiveWindow() {
    if (!x_) {
        return std::nullopt;
    }
    return ReadWindowProperty(x_->c, x_->root, x_->activeWindow, XCB_ATOM_WINDOW);
}

std::vector<FocusedWindow> XcbFocusWatcher::TakeChanges() {
    std::vector<FocusedWindow> changes;
    // Asking for the window's details reads the socket too and may queue
    // further events there, where poll() does not see them: drain again
    // until a pass finds none.
    for (bool any = true; any && x_;) {
        any = false;
        bool touched = false;
        while (xcb_generic_event_t* event = Xcb().poll_for_event(x_->c)) {
            any = true;
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                touched =
                    touched || (notify->window == x_->root && notify->atom == x_->activeWindow);
            }
            std::free(event);
        }
        if (Xcb().connection_has_error(x_->c) != 0) {
            x_.reset();
            break;
        }
        if (touched) {
            // The property as it is now: several changes in one pass are one.
            const std::uint32_t now = ActiveWindow().value_or(0);
            if (now != last_) {
                last_ = now;
                changes.push_back(Describe(now));
            }
        }
    }
    return changes;
}

std::optional<FocusedWindow> XcbFocusWatcher::Current() {
    const auto window = ActiveWindow();
    if (!window) {
        return std::nullopt;
    }
    return Describe(*window);
}

FocusedWindow XcbFocusWatcher::Describe(std::uint32_t window) {
    FocusedWindow out;
    out.window = window;
    if (window == 0 || !x_) {
        return out;
    }
    // A window of another machine names a process id of that machine: one
    // here with the same number is some other program.
    if (!FromOtherMachine(window)) {
        if (const auto pid = ReadWindowProperty(x_->c, window, x_->wmPid, XCB_ATOM_CARDINAL)) {
            out.pid = static_cast<int>(*pid);
            out.program = ProcessProgram(out.pid);
        }
    }
    const auto cookie =
        Xcb().get_property(x_->c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    Reply<xcb_get_property_reply_t> reply(Xcb().get_property_reply(x_->c, cookie, nullptr));
    if (reply && reply->format == 8) {
        const auto* text = static_cast<const char*>(Xcb().get_property_value(reply.get()));
        const std::string both(
            text, static_cast<std::size_t>(Xcb().get_property_value_length(reply.get())));
        const std::size_t cut = both.find('\0');
        out.instanceName = both.substr(0, cut);
        if (cut != std::string::npos) {
            const std::size_t end = both.find('\0', cut + 1);
            out.className = both.substr(cut + 1, end == std::string::npos ? end : end - cut - 1);
        }
    }
    return out;
}

bool XcbFocusWatcher::FromOtherMachine(std::uint32_t window) {
    const auto cookie = Xcb().get_property(x_->c, 0, window, XCB_ATOM_WM_CLIENT_MACHINE,
                                           XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    Reply<xcb_get_property_reply_t> reply(Xcb().get_property_reply(x_->c, cookie, nullptr));
    if (!reply || reply->format != 8 || Xcb().get_property_value_length(reply.get()) <= 0) {
        return false;  // the window does not say; its process id is taken as it is
    }
    const auto* text = static_cast<const char*>(Xcb().get_property_value(reply.get()));
    std::string machine(text,
                        static_cast<std::size_t>(Xcb().get_property_value_length(reply.get())));
    machine = machine.substr(0, machine.find('\0'));
    return !x_->host.empty() && !SameHost(machine, x_->host);
}

}  // namespace pointrix
