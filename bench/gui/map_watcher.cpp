// Watches the X server from outside for the first top-level window of the
// given size to be mapped (MapNotify on the root) and prints when, as
// "mapped_ns=<realtime ns>". Prints "ready" once it listens.
//   pointrix_map_watcher <width> <height> <timeout ms>
#include <time.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

long long NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Connection {
    explicit Connection(xcb_connection_t* c) : c(c) {}
    ~Connection() { xcb_disconnect(c); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    xcb_connection_t* c;
};

bool HasSize(xcb_connection_t* c, xcb_window_t window, int width, int height) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    return geometry != nullptr && geometry->width == width && geometry->height == height;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <width> <height> <timeout ms>\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const long long deadline = NowNs() + std::atoll(argv[3]) * 1000000LL;
    Connection x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.c) != 0) {
        std::fprintf(stderr, "map watcher: no X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(
        x.c, xcb_change_window_attributes_checked(x.c, screen->root, XCB_CW_EVENT_MASK, &mask));
    std::printf("ready\n");
    std::fflush(stdout);
    while (NowNs() < deadline) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(x.c),
                                                                         &std::free);
        if (event == nullptr) {
            if (xcb_connection_has_error(x.c) != 0) {
                return 1;
            }
            timespec pause{0, 200000};  // 0.2 ms between looks
            nanosleep(&pause, nullptr);
            continue;
        }
        if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) {
            continue;
        }
        const long long at = NowNs();
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (HasSize(x.c, map->window, width, height)) {
            std::printf("mapped_ns=%lld\n", at);
            return 0;
        }
    }
    std::fprintf(stderr, "map watcher: no %dx%d window mapped in time\n", width, height);
    return 1;
}
