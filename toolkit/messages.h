// The message record the application's loop hands to its message event, with the message
// numbers of the classic desktop platform that the client's handlers test.
#pragma once

#include <cstdint>

#include "types.h"

struct _GdkWindow;

namespace tk {

// A native window: the GdkWindow of a form, a windowed control or anything inside one.
using HWND = _GdkWindow*;

struct TMsg {
    HWND hwnd = nullptr;         // the window the event is for
    unsigned message = 0;        // WM_* below; WM_NULL for events without a counterpart
    std::uintptr_t wParam = 0;   // mouse: MK_* buttons and keys held; keys: virtual key code
    std::intptr_t lParam = 0;    // mouse: x in the low word, y in the high word (window coords)
    std::uint32_t time = 0;      // milliseconds, the event's time stamp
    TPoint pt;                   // pointer position in root (screen) coordinates
};

// Virtual key codes, as key messages and key events carry them (the translation knows more:
// letters and digits are their upper-case ASCII codes).
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;  // Alt
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_APPS = 0x5D;  // the context menu key
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F5 = 0x74;
inline constexpr unsigned VK_F10 = 0x79;

inline constexpr unsigned WM_NULL = 0x0000;
inline constexpr unsigned WM_MOVE = 0x0003;
inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_SHOWWINDOW = 0x0018;
inline constexpr unsigned WM_CONTEXTMENU = 0x007B;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_SYSKEYDOWN = 0x0104;
inline constexpr unsigned WM_SYSKEYUP = 0x0105;
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
inline constexpr unsigned WM_MBUTTONDOWN = 0x0207;
inline constexpr unsigned WM_MBUTTONUP = 0x0208;
inline constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
inline constexpr unsigned WM_MOUSEWHEEL = 0x020A;
inline constexpr unsigned WM_XBUTTONDOWN = 0x020B;
inline constexpr unsigned WM_XBUTTONUP = 0x020C;
inline constexpr unsigned WM_XBUTTONDBLCLK = 0x020D;
inline constexpr unsigned WM_MOUSELEAVE = 0x02A3;

// wParam bits of mouse messages.
inline constexpr std::uintptr_t MK_LBUTTON = 0x0001;
inline constexpr std::uintptr_t MK_RBUTTON = 0x0002;
inline constexpr std::uintptr_t MK_SHIFT = 0x0004;
inline constexpr std::uintptr_t MK_CONTROL = 0x0008;
inline constexpr std::uintptr_t MK_MBUTTON = 0x0010;
inline constexpr std::uintptr_t MK_XBUTTON1 = 0x0020;
inline constexpr std::uintptr_t MK_XBUTTON2 = 0x0040;
// Which X button an X button message is for (the high word of its wParam): XBUTTON1 is the
// mouse's back button (GDK's 8), XBUTTON2 its forward button (GDK's 9).
inline constexpr unsigned XBUTTON1 = 0x0001;
inline constexpr unsigned XBUTTON2 = 0x0002;
inline constexpr unsigned XButtonOf(std::uintptr_t wParam) {
    return unsigned(wParam >> 16) & 0xFFFF;
}

// System commands (wParam of WM_SYSCOMMAND).
inline constexpr std::uintptr_t SC_MOVE = 0xF010;
inline constexpr std::uintptr_t SC_MINIMIZE = 0xF020;
inline constexpr std::uintptr_t SC_CLOSE = 0xF060;
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;
inline constexpr std::uintptr_t HTCAPTION = 2;

}  // namespace tk
