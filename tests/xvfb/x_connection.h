// What the grab and the key strokes share: a connection to the X server named by DISPLAY,
// replies freed with the connection's allocator, the key that types a key symbol, and a
// round trip that waits until the server has taken every request sent before it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace mvtest::xconn {

struct Connection {
    xcb_connection_t* c = nullptr;
    Connection() {
        c = xcb_connect(nullptr, nullptr);
        if (c && xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
        }
    }
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* p) {
    return Reply<T>(p, &std::free);
}

// The key that types `keysym`, and whether Shift must be held for it (its shifted place);
// the unshifted place first, so no modifier is needed where the key has one. 0 when none does.
inline xcb_keycode_t keycodeOf(xcb_connection_t* c, std::uint32_t keysym,
                               bool* shifted = nullptr) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto map = reply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr));
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int j = 0; j < map->keysyms_per_keycode; ++j)
        for (int k = 0; k < count; ++k)
            if (syms[k * map->keysyms_per_keycode + j] == keysym) {
                if (shifted) *shifted = j == 1;
                return static_cast<xcb_keycode_t>(setup->min_keycode + k);
            }
    return 0;
}

inline bool roundTrip(xcb_connection_t* c) {
    return reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) != nullptr;
}

} // namespace mvtest::xconn
