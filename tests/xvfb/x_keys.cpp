/*
 * Sends real key strokes and pointer clicks to an X server through the XTEST extension, each
 * public call opening its own connection so it can run off the GUI thread. TypeXStrokes first
 * checks that the extension answers and that the window is viewable, then gives the window the
 * input focus. For each stroke it presses the modifier keys in order, presses and releases the
 * key, and releases the modifiers in reverse order. TypeXText and ClickXWindow build on the same
 * steps, and every call ends with a round trip so the server has handled the events before the
 * call returns.
 */
#include "tests/xvfb/x_keys.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "tests/xvfb/x_connection.h"

namespace mvtest {
namespace {

using namespace xconn;

// A key event with no root window and zero coordinates, stamped with the server's current time.
void fake(xcb_connection_t* c, uint8_t type, xcb_keycode_t code) {
    xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

} // namespace

bool TypeXStrokes(std::uint32_t windowId, const std::vector<XStroke>& strokes) {
    Connection conn;
    if (!conn.c || windowId == 0) return false;
    // Asks for XTEST version 2.2; an empty reply means the extension is absent, so nothing is
    // typed.
    auto ext = reply(xcb_test_get_version_reply(conn.c, xcb_test_get_version(conn.c, 2, 2),
                                                nullptr));
    if (!ext) return false;
    auto attrs = reply(xcb_get_window_attributes_reply(
        conn.c, xcb_get_window_attributes(conn.c, windowId), nullptr));
    // X refuses to focus a window that is not viewable, so an unmapped window fails here instead.
    if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    // PointerRoot is the revert-to mode: if the window goes away, the focus falls back to the
    // pointer root.
    xcb_set_input_focus(conn.c, XCB_INPUT_FOCUS_POINTER_ROOT, windowId, XCB_CURRENT_TIME);
    for (const XStroke& s : strokes) {
        bool shifted = false;
        const xcb_keycode_t code = keycodeOf(conn.c, s.keysym, &shifted);
        if (code == 0) return false;
        std::vector<xcb_keycode_t> held;
        // Shift goes first in the list, so it is pressed before and released after any other held
        // modifier.
        if (shifted) held.push_back(keycodeOf(conn.c, xk::kShift));
        for (std::uint32_t m : s.held) {
            const xcb_keycode_t mc = keycodeOf(conn.c, m);
            if (mc == 0) return false;
            held.push_back(mc);
        }
        for (xcb_keycode_t mc : held) fake(conn.c, XCB_KEY_PRESS, mc);
        fake(conn.c, XCB_KEY_PRESS, code);
        fake(conn.c, XCB_KEY_RELEASE, code);
        // Modifiers are released in the reverse of their press order.
        for (auto it = held.rbegin(); it != held.rend(); ++it) fake(conn.c, XCB_KEY_RELEASE, *it);
    }
    return roundTrip(conn.c);
}

bool TypeXText(std::uint32_t windowId, std::string_view text) {
    std::vector<XStroke> strokes;
    // The cast goes through unsigned char so bytes above 127 become keysyms 128 to 255; for
    // example, char -23 gives 233 rather than a wrapped 32-bit value.
    for (char ch : text) strokes.push_back({static_cast<unsigned char>(ch), {}});
    return TypeXStrokes(windowId, strokes);
}

bool ClickXWindow(std::uint32_t windowId, int x, int y) {
    Connection conn;
    if (!conn.c || windowId == 0) return false;
    // The click uses the first screen's root window, since the XTEST motion below is in root
    // coordinates.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn.c)).data;
    auto at = reply(xcb_translate_coordinates_reply(
        conn.c,
        xcb_translate_coordinates(conn.c, windowId, screen->root, static_cast<int16_t>(x),
                                  static_cast<int16_t>(y)),
        nullptr));
    if (!at) return false;
    // With detail 0 the motion is absolute, so the pointer lands on the translated point.
    xcb_test_fake_input(conn.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, at->dst_x,
                        at->dst_y, 0);
    // Button 1 is the left button, pressed and released where the pointer now stands.
    xcb_test_fake_input(conn.c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(conn.c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    return roundTrip(conn.c);
}

void SyncX() {
    Connection conn;
    if (conn.c) roundTrip(conn.c);
}

} // namespace mvtest
