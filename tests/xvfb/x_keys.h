// Real key strokes on the X server named by DISPLAY, through the XTEST extension: the server
// takes them as a keyboard's and sends them to the window that has the input focus, with the
// modifiers the held keys give. Callable from any thread (own connection), so a test can type
// into a modal dialog while the GUI thread runs its loop.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace mvtest {

// X keysyms of the keys the tests use.
namespace xk {
constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kLeft = 0xff51;
constexpr std::uint32_t kUp = 0xff52;
constexpr std::uint32_t kRight = 0xff53;
constexpr std::uint32_t kDown = 0xff54;
constexpr std::uint32_t kF10 = 0xffc7;
constexpr std::uint32_t kShift = 0xffe1;
constexpr std::uint32_t kControl = 0xffe3;
constexpr std::uint32_t kAlt = 0xffe9;
constexpr std::uint32_t kBackspace = 0xff08;
constexpr std::uint32_t kSpace = 0x20;
} // namespace xk

// One stroke: the key, with the modifier keys (xk::kShift, kControl, kAlt) held around it.
// A keysym on a key's shifted place ('A', ':') gets Shift held by itself.
struct XStroke {
    std::uint32_t keysym = 0;
    std::vector<std::uint32_t> held;
};

// Gives the window the input focus (where no window manager does it), then types the strokes
// in order. False when the extension, the window or a key is missing.
bool TypeXStrokes(std::uint32_t windowId, const std::vector<XStroke>& strokes);

// Types plain ASCII text as single strokes.
bool TypeXText(std::uint32_t windowId, std::string_view text);

// Moves the pointer to (x, y) of the window and clicks the left button there.
bool ClickXWindow(std::uint32_t windowId, int x, int y);

// Waits until the server has handled every request sent before (a round trip).
void SyncX();

} // namespace mvtest
