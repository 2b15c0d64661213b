/*
 * Works with the X server directly through xcb: it sends a key press and release to a window,
 * copies a window's pixels into a QImage, and finds a viewable window by its title. Every public
 * function opens its own Connection and closes it on return. Nothing persists between calls except
 * the X server's own state. WaitForXWindow polls FindXWindowByTitle until a deadline.
 */
#include "tests/xvfb/x_grab.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

#include "tests/xvfb/x_connection.h"

namespace mvtest {
namespace {

using namespace xconn;

// Interns the atom, creating it if needed because only_if_exists is 0. Returns XCB_ATOM_NONE when
// no reply comes.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    // The length is counted in 32-bit units, so at most 16384 bytes of the property are read. A
    // property that is absent has type NONE and gives an empty string.
    auto r = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, prop, type, 0, 4096), nullptr));
    if (!r || r->type == XCB_ATOM_NONE) return {};
    const int len = xcb_get_property_value_length(r.get());
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.get())), len);
}

// VIEWABLE requires the window and all of its ancestors to be mapped. Merely existing or being
// mapped under a hidden parent does not count.
bool viewable(xcb_connection_t* c, xcb_window_t w) {
    auto a = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// A depth-first search over the window tree. Each child is tested before its subtree, and the
// first viewable match in the server's child order wins. A failed query, or a depth beyond 8,
// yields 0.
uint32_t search(xcb_connection_t* c, xcb_window_t w, const QString& title, xcb_atom_t netName,
                xcb_atom_t utf8, int depth) {
    if (depth > 8) return 0;
    auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) return 0;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < n; ++i) {
        const xcb_window_t k = kids[i];
        QString name = property(c, k, netName, utf8);
        // Titles are read from _NET_WM_NAME first and fall back to WM_NAME when the first is
        // empty.
        if (name.isEmpty()) name = property(c, k, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (name == title && viewable(c, k)) return k;
        if (uint32_t found = search(c, k, title, netName, utf8, depth + 1)) return found;
    }
    return 0;
}

}  // namespace

bool PressXKey(uint32_t windowId, uint32_t keysym, uint16_t modifiers) {
    Connection conn;
    if (!conn.c || !windowId || !viewable(conn.c, windowId)) return false;
    // No `shifted` pointer is passed, so the key is sent with exactly the given modifiers. A
    // symbol found only on a key's shifted level arrives without Shift unless the caller includes
    // it.
    const xcb_keycode_t code = keycodeOf(conn.c, keysym);
    if (code == 0) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn.c)).data;
    // Focus moves to the target first, so the window is the focused one when the events arrive.
    xcb_set_input_focus(conn.c, XCB_INPUT_FOCUS_POINTER_ROOT, windowId, XCB_CURRENT_TIME);
    for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t e{};
        e.response_type = type;
        e.detail = code;
        e.time = XCB_CURRENT_TIME;
        e.root = screen->root;
        e.event = windowId;
        e.child = XCB_WINDOW_NONE;
        e.state = modifiers;
        e.same_screen = 1;
        // Propagation is off and the event mask matches each event's type, so the press and then
        // the release go only to clients listening on that window.
        xcb_send_event(conn.c, 0, windowId,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                             : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&e));
    }
    // The events are queued without replies. The round trip returns only after the server has
    // handled them, and it gives false if the reply fails.
    return roundTrip(conn.c);
}

QImage GrabXWindow(uint32_t windowId) {
    Connection conn;
    if (!conn.c || !windowId || !viewable(conn.c, windowId)) return {};
    auto geo = reply(xcb_get_geometry_reply(conn.c, xcb_get_geometry(conn.c, windowId), nullptr));
    if (!geo || geo->width == 0 || geo->height == 0) return {};
    auto img = reply(xcb_get_image_reply(
        conn.c,
        xcb_get_image(conn.c, XCB_IMAGE_FORMAT_Z_PIXMAP, windowId, 0, 0, geo->width,
                      geo->height, ~0u),
        nullptr));
    // Anything shallower than 24 bits, or a data buffer too short for 4 bytes per pixel, gives an
    // empty image rather than a misread one.
    if (!img || img->depth < 24) return {};
    const int len = xcb_get_image_data_length(img.get());
    const int w = geo->width, h = geo->height;
    if (len < w * h * 4) return {};
    // 24-bit depth comes as 32 bits a pixel, blue first: the layout of QImage::Format_RGB32.
    QImage out(xcb_get_image_data(img.get()), w, h, w * 4, QImage::Format_RGB32);
    // The QImage only wraps the reply's buffer, which is freed when `img` goes out of scope, so a
    // deep copy is returned.
    return out.copy();
}

uint32_t FindXWindowByTitle(const QString& title) {
    Connection conn;
    if (!conn.c) return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn.c)).data;
    if (!screen) return 0;
    // Searches from the root of the first screen only.
    return search(conn.c, screen->root, title, atom(conn.c, "_NET_WM_NAME"),
                  atom(conn.c, "UTF8_STRING"), 0);
}

// Checks at least once, even with a timeout of 0 or less, then polls every 10 ms until a window
// appears or the deadline passes. Returns 0 in the second case.
uint32_t WaitForXWindow(const QString& title, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (uint32_t w = FindXWindowByTitle(title)) return w;
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        // The other side is a real X server and a thread blocked in real work: nothing to inject.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace mvtest
