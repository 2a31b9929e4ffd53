// Opens one window with the class hint of its arguments ("<instance>
// <class> [<client machine>]"), says its id on stdout once mapped and stays
// until it is stopped or its display ends. The window names its process;
// with a third argument it also names that machine as its own (WM_CLIENT_MACHINE).
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    // Two arguments are required and the third is optional, so a missing machine name is no error;
    // more than three are accepted and the rest ignored.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <instance> <class>\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // The values must stand in the order of the mask's bits, lowest first: the background pixel,
    // then the event mask. The structure mask is what makes the server send the MapNotify that the
    // loop below waits for.
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 200, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // WM_CLASS is two strings, each ended by a NUL, so both zero bytes must be part of the length.
    // For "nebula" and "Nebula" the size is 6 + 1 + 6 + 1 = 14.
    std::string hint = std::string(argv[1]) + '\0' + argv[2] + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(hint.size()), hint.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(std::strlen(argv[1])), argv[1]);
    const char* pidName = "_NET_WM_PID";
    auto* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(pidName)), pidName),
        nullptr);
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    if (atom != nullptr) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
    }
    std::free(atom);
    if (argc > 3) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(argv[3])),
                            argv[3]);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    bool announced = false;
    for (;;) {
        // Events that xcb has already read lie in its own queue and no longer wake poll(), so the
        // queue is emptied before the process sleeps on the descriptor.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit only marks events sent by another client and is masked off before the
            // comparison.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !announced) {
                std::printf("%u\n", window);
                // A pipe makes stdout fully buffered; without the flush a reader would wait for
                // the id in vain.
                std::fflush(stdout);
                announced = true;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c) != 0) {
            break;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        if (poll(&fd, 1, -1) < 0) {
            break;
        }
    }
    xcb_disconnect(c);
    return 0;
}
