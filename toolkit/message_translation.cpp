// GDK events to message records: exact for the mouse and the keyboard, a number for the rest.
#include "message_translation.h"
#include "scale.h"

namespace tk::detail {

namespace {

// Turns one GDK event into a Windows-style message record. Translate picks the message by event
// type and fills the parameters with the helpers here: packed coordinates, held-button flags and
// virtual key codes. It also looks at the following event, because a double click can only be told
// from a plain press that way. The translator remembers the last pointer position in pointer_,
// which mouse, scroll and crossing events update and which supplies the position of events that
// carry none.
std::intptr_t PackPoint(int x, int y) {
    // x goes in the low 16 bits and y in the next 16. The unsigned 16-bit step stops a negative x
    // from spilling its sign bits into y: (-5, 10) gives 0x000AFFFB. Readers must take each half
    // as signed 16-bit.
    return std::intptr_t((std::uint32_t(std::uint16_t(std::int16_t(x)))) |
                         (std::uint32_t(std::uint16_t(std::int16_t(y))) << 16));
}

enum class ButtonAction { Down, Up, DoubleClick };

// The mouse's back and forward buttons, as GDK numbers them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

// The message of a button action; the buttons' messages are spaced three apart.
unsigned ButtonMessage(guint button, ButtonAction action) {
    unsigned base;
    switch (button) {
    case GDK_BUTTON_PRIMARY:
        base = WM_LBUTTONDOWN;
        break;
    case GDK_BUTTON_SECONDARY:
        base = WM_RBUTTONDOWN;
        break;
    case GDK_BUTTON_MIDDLE:
        base = WM_MBUTTONDOWN;
        break;
    case kBackButton:
    case kForwardButton:
        base = WM_XBUTTONDOWN;
        break;
    default:
        return WM_NULL;
    }
    switch (action) {
    case ButtonAction::Down:
        return base;
    case ButtonAction::Up:
        return base + 1;
    case ButtonAction::DoubleClick:
        return base + 2;
    }
    return WM_NULL;
}

// GDK reports the second click as an ordinary press followed by GDK_2BUTTON_PRESS. Finding that
// event next, for the same window and button, lets the press itself become the double click. The
// GDK_2BUTTON_PRESS then falls to Translate's default case and becomes WM_NULL, so the click is
// not counted twice. `next` may be null.
bool IsDoublePress(const GdkEventButton& press, const GdkEvent* next) {
    return next && next->type == GDK_2BUTTON_PRESS && next->button.window == press.window &&
           next->button.button == press.button;
}

// What stands for each key and button of a GDK state; Alt has no MK_* flag.
struct HeldFlag {
    guint mask;
    TShiftState shift;
    std::uintptr_t mouseKey;
};
// Both ShiftState and MouseKeys read this table, so a new row affects both. A 0 in the last column
// adds nothing to the mouse keys.
constexpr HeldFlag kHeldFlags[] = {
    // GDK state bit   shift state  MK_* flag
    {GDK_SHIFT_MASK, ssShift, MK_SHIFT},
    {GDK_MOD1_MASK, ssAlt, 0},
    {GDK_CONTROL_MASK, ssCtrl, MK_CONTROL},
    {GDK_BUTTON1_MASK, ssLeft, MK_LBUTTON},
    {GDK_BUTTON2_MASK, ssMiddle, MK_MBUTTON},
    {GDK_BUTTON3_MASK, ssRight, MK_RBUTTON},
};

}  // namespace

TShiftState ShiftState(guint state) {
    TShiftState shift = 0;
    for (const HeldFlag& flag : kHeldFlags) {
        if (state & flag.mask)
            shift |= flag.shift;
    }
    return shift;
}

std::uintptr_t MouseKeys(guint state) {
    std::uintptr_t keys = 0;
    for (const HeldFlag& flag : kHeldFlags) {
        if (state & flag.mask)
            keys |= flag.mouseKey;
    }
    return keys;
}

// The GDK button masks are consecutive bits, so button 3 gives GDK_BUTTON1_MASK << 2, which is
// GDK_BUTTON3_MASK. The range check keeps the shift valid for button 0 and for numbers above 5.
// Buttons 4 and 5 get a mask, but no row of kHeldFlags matches it, so MouseKeys yields 0 for them.
guint ButtonMask(guint button) {
    return button >= 1 && button <= 5 ? guint(GDK_BUTTON1_MASK) << (button - 1) : 0;
}

// Maps a key symbol to a key code that does not depend on Shift: both 'a' and 'A' give 'A'. The
// range tests rely on GDK numbering these symbols consecutively. A symbol with no mapping gives 0,
// which Translate passes on as the key code.
unsigned VirtualKeyCode(guint keyval) {
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return 'A' + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return 'A' + (keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return '0' + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return VK_F1 + (keyval - GDK_KEY_F1);
    // Keypad digits keep codes apart from the top row: keypad 5 gives 0x65, the top row's 5 gives
    // '5'. With Num Lock off the keypad sends symbols such as GDK_KEY_KP_Home instead, handled
    // with the navigation keys below.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return 0x60 + (keyval - GDK_KEY_KP_0);
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_Tab:
    // Shift+Tab usually arrives as this symbol rather than GDK_KEY_Tab.
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    // Left and right modifiers share one code, unlike the two Super keys further down.
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
        return VK_MENU;
    case GDK_KEY_Pause:
        return 0x13;
    case GDK_KEY_Caps_Lock:
        return 0x14;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return 0x21;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return 0x22;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return 0x23;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return 0x26;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return 0x28;
    case GDK_KEY_Print:
        return 0x2C;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return 0x2D;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return VK_DELETE;
    case GDK_KEY_Super_L:
        return 0x5B;
    case GDK_KEY_Super_R:
        return 0x5C;
    case GDK_KEY_Menu:
        return VK_APPS;
    case GDK_KEY_KP_Multiply:
        return 0x6A;
    case GDK_KEY_KP_Add:
        return 0x6B;
    case GDK_KEY_KP_Subtract:
        return 0x6D;
    case GDK_KEY_KP_Decimal:
        return 0x6E;
    case GDK_KEY_KP_Divide:
        return 0x6F;
    case GDK_KEY_Num_Lock:
        return 0x90;
    case GDK_KEY_Scroll_Lock:
        return 0x91;
    // The punctuation keys, shifted or not, by their place on a US keyboard.
    case GDK_KEY_exclam:
        return '1';
    case GDK_KEY_at:
        return '2';
    case GDK_KEY_numbersign:
        return '3';
    case GDK_KEY_dollar:
        return '4';
    case GDK_KEY_percent:
        return '5';
    case GDK_KEY_asciicircum:
        return '6';
    case GDK_KEY_ampersand:
        return '7';
    case GDK_KEY_asterisk:
        return '8';
    case GDK_KEY_parenleft:
        return '9';
    case GDK_KEY_parenright:
        return '0';
    case GDK_KEY_semicolon:
    case GDK_KEY_colon:
        return 0xBA;
    case GDK_KEY_equal:
    case GDK_KEY_plus:
        return 0xBB;
    case GDK_KEY_comma:
    case GDK_KEY_less:
        return 0xBC;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
        return 0xBD;
    case GDK_KEY_period:
    case GDK_KEY_greater:
        return 0xBE;
    case GDK_KEY_slash:
    case GDK_KEY_question:
        return 0xBF;
    case GDK_KEY_grave:
    case GDK_KEY_asciitilde:
        return 0xC0;
    case GDK_KEY_bracketleft:
    case GDK_KEY_braceleft:
        return 0xDB;
    case GDK_KEY_backslash:
    case GDK_KEY_bar:
        return 0xDC;
    case GDK_KEY_bracketright:
    case GDK_KEY_braceright:
        return 0xDD;
    case GDK_KEY_apostrophe:
    case GDK_KEY_quotedbl:
        return 0xDE;
    default:
        return 0;
    }
}

TMsg MessageTranslator::Translate(const GdkEvent& event, const GdkEvent* next) {
    TMsg msg;
    msg.hwnd = event.any.window;
    switch (event.type) {
    case GDK_MOTION_NOTIFY: {
        const GdkEventMotion& motion = event.motion;
        msg.message = WM_MOUSEMOVE;
        msg.wParam = MouseKeys(motion.state);
        msg.lParam = PackPoint(UnitAt(motion.x), UnitAt(motion.y));
        msg.time = motion.time;
        pointer_ = TPoint{int(motion.x_root), int(motion.y_root)};
        break;
    }
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: {
        const GdkEventButton& button = event.button;
        bool press = event.type == GDK_BUTTON_PRESS;
        ButtonAction action = !press                      ? ButtonAction::Up
                              : IsDoublePress(button, next) ? ButtonAction::DoubleClick
                                                            : ButtonAction::Down;
        msg.message = ButtonMessage(button.button, action);
        // GDK's state is from before the event; the message's is from after it.
        std::uintptr_t keys = MouseKeys(button.state);
        std::uintptr_t pressed = MouseKeys(ButtonMask(button.button));
        msg.wParam = press ? keys | pressed : keys & ~pressed;
        // GDK's state holds no X buttons: only the one of this event is known.
        if (button.button == kBackButton)
            msg.wParam |= (press ? MK_XBUTTON1 : 0) | (std::uintptr_t(XBUTTON1) << 16);
        else if (button.button == kForwardButton)
            msg.wParam |= (press ? MK_XBUTTON2 : 0) | (std::uintptr_t(XBUTTON2) << 16);
        msg.lParam = PackPoint(UnitAt(button.x), UnitAt(button.y));
        msg.time = button.time;
        pointer_ = TPoint{int(button.x_root), int(button.y_root)};
        break;
    }
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
        const GdkEventKey& key = event.key;
        bool press = event.type == GDK_KEY_PRESS;
        unsigned code = VirtualKeyCode(key.keyval);
        bool alt = key.state & GDK_MOD1_MASK;
        // Alt, F10 and anything with Alt held are system keys.
        bool system = alt || code == VK_MENU || code == VK_F10;
        if (press)
            msg.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
        else
            msg.message = system ? WM_SYSKEYUP : WM_KEYUP;
        msg.wParam = code;
        std::uint32_t info = 1 | (std::uint32_t(key.hardware_keycode >= 8
                                                    ? (key.hardware_keycode - 8) & 0xFF
                                                    : 0)
                                  << 16);
        if (alt)
            info |= 1u << 29;
        if (!press)
            info |= 3u << 30;
        msg.lParam = std::intptr_t(std::int32_t(info));
        msg.time = key.time;
        msg.pt = pointer_;
        return msg;
    }
    case GDK_SCROLL: {
        const GdkEventScroll& scroll = event.scroll;
        int delta = 0;
        if (scroll.direction == GDK_SCROLL_UP)
            delta = 120;
        else if (scroll.direction == GDK_SCROLL_DOWN)
            delta = -120;
        else if (scroll.direction == GDK_SCROLL_SMOOTH)
            delta = int(-scroll.delta_y * 120);
        msg.message = WM_MOUSEWHEEL;
        msg.wParam = MouseKeys(scroll.state) | (std::uintptr_t(std::uint16_t(delta)) << 16);
        msg.lParam = PackPoint(int(scroll.x_root), int(scroll.y_root));
        msg.time = scroll.time;
        pointer_ = TPoint{int(scroll.x_root), int(scroll.y_root)};
        break;
    }
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY: {
        const GdkEventCrossing& crossing = event.crossing;
        msg.message = event.type == GDK_LEAVE_NOTIFY ? WM_MOUSELEAVE : WM_NULL;
        msg.time = crossing.time;
        pointer_ = TPoint{int(crossing.x_root), int(crossing.y_root)};
        break;
    }
    case GDK_EXPOSE:
        msg.message = WM_PAINT;
        msg.pt = pointer_;
        return msg;
    case GDK_DELETE:
        msg.message = WM_CLOSE;
        msg.pt = pointer_;
        return msg;
    case GDK_CONFIGURE:
        msg.message = WM_SIZE;
        msg.lParam = PackPoint(event.configure.width, event.configure.height);
        msg.pt = pointer_;
        return msg;
    case GDK_FOCUS_CHANGE:
        msg.message = event.focus_change.in ? WM_SETFOCUS : WM_KILLFOCUS;
        msg.pt = pointer_;
        return msg;
    case GDK_MAP:
    case GDK_UNMAP:
        msg.message = WM_SHOWWINDOW;
        msg.wParam = event.type == GDK_MAP;
        msg.pt = pointer_;
        return msg;
    default:
        msg.message = WM_NULL;
        msg.time = gdk_event_get_time(&event);
        msg.pt = pointer_;
        return msg;
    }
    msg.pt = pointer_;
    return msg;
}

}  // namespace tk::detail
