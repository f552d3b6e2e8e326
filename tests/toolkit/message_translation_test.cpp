// Translation of GDK events into message records, on events made here.
#include <gtest/gtest.h>

#include "message_translation.h"

namespace tk::detail {
namespace {

// Builds the press, release or multi-press event the mouse tests feed in. GdkEvent is a union
// whose members all begin with the type, so setting it through button also sets event.type. The
// screen point is the window point shifted by 100 and 200, so a mix-up of the two shows: (5, 6) in
// the window is (105, 206) on the screen. The window stays null, which makes two events from here
// agree on it.
GdkEvent MakeButton(GdkEventType type, guint button, double x, double y, guint state = 0) {
    GdkEvent event{};
    event.button.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.x_root = x + 100;
    event.button.y_root = y + 200;
    event.button.state = state;
    event.button.time = 4242;
    return event;
}

// The keycode defaults to one fixed value, so tests that care only about the keyval can leave it
// out; the lParam test passes its own.
GdkEvent MakeKey(GdkEventType type, guint keyval, guint state = 0, guint16 keycode = 9) {
    GdkEvent event{};
    event.key.type = type;
    event.key.keyval = keyval;
    event.key.state = state;
    event.key.hardware_keycode = keycode;
    event.key.time = 77;
    return event;
}

// A double click is recognised on the second press itself, by looking at the event that follows
// it. Point, screen point and time are checked for the WM_NULL cases too: a button without a
// message must still fill in the rest of the record.
TEST(MessageTranslation, ButtonsPressReleaseAndDoubleClick) {
    struct Case {
        guint button;
        GdkEventType type;
        // Whether the translator is shown a GDK_2BUTTON_PRESS of the same button as the following
        // event; otherwise it gets null, meaning nothing follows.
        bool followedByDouble;
        unsigned message;
    };
    const Case cases[] = {
        {1, GDK_BUTTON_PRESS, false, WM_LBUTTONDOWN},
        {1, GDK_BUTTON_RELEASE, false, WM_LBUTTONUP},
        {1, GDK_BUTTON_PRESS, true, WM_LBUTTONDBLCLK},
        {3, GDK_BUTTON_PRESS, false, WM_RBUTTONDOWN},
        {3, GDK_BUTTON_RELEASE, false, WM_RBUTTONUP},
        {3, GDK_BUTTON_PRESS, true, WM_RBUTTONDBLCLK},
        {2, GDK_BUTTON_PRESS, false, WM_MBUTTONDOWN},
        {2, GDK_BUTTON_RELEASE, false, WM_MBUTTONUP},
        {2, GDK_BUTTON_PRESS, true, WM_MBUTTONDBLCLK},
        {8, GDK_BUTTON_PRESS, false, WM_XBUTTONDOWN},
        {9, GDK_BUTTON_RELEASE, false, WM_XBUTTONUP},
        {8, GDK_BUTTON_PRESS, true, WM_XBUTTONDBLCLK},
        {6, GDK_BUTTON_PRESS, false, WM_NULL},
        {10, GDK_BUTTON_PRESS, false, WM_NULL},
    };
    for (const Case& c : cases) {
        // A new translator for each case, since it remembers the pointer between events and one
        // case must not feed the next.
        MessageTranslator translator;
        GdkEvent event = MakeButton(c.type, c.button, 5, 6);
        GdkEvent next = MakeButton(GDK_2BUTTON_PRESS, c.button, 5, 6);
        TMsg msg = translator.Translate(event, c.followedByDouble ? &next : nullptr);
        EXPECT_EQ(msg.message, c.message) << "button " << c.button << " type " << c.type;
        // The window point is packed with x in the low half and y in the high half: 5 and 6 give
        // 0x00060005.
        EXPECT_EQ(msg.lParam, 5 | (6 << 16));
        EXPECT_EQ(msg.pt.x, 105);
        EXPECT_EQ(msg.pt.y, 206);
        EXPECT_EQ(msg.time, 4242u);
    }
}

// Buttons 8 and 9 share their messages, so wParam has to tell them apart: its high word names the
// button, its low word holds the keys and buttons down. GDK's state has no bit for these two, so a
// press must take its own flag from the event's button number, as in the first case, where state 0
// still gives MK_XBUTTON1.
TEST(MessageTranslation, XButtonsSayWhichOneInTheHighWord) {
    struct Case {
        guint button;
        GdkEventType type;
        guint state;
        unsigned which;
        std::uintptr_t keys;
    };
    const Case cases[] = {
        {8, GDK_BUTTON_PRESS, 0, XBUTTON1, MK_XBUTTON1},
        {9, GDK_BUTTON_PRESS, 0, XBUTTON2, MK_XBUTTON2},
        {8, GDK_BUTTON_RELEASE, 0, XBUTTON1, 0},
        {9, GDK_BUTTON_PRESS, GDK_CONTROL_MASK | GDK_BUTTON1_MASK, XBUTTON2,
         MK_XBUTTON2 | MK_CONTROL | MK_LBUTTON},
    };
    for (const Case& c : cases) {
        MessageTranslator translator;
        TMsg msg = translator.Translate(MakeButton(c.type, c.button, 5, 6, c.state), nullptr);
        EXPECT_EQ(XButtonOf(msg.wParam), c.which) << "button " << c.button;
        EXPECT_EQ(msg.wParam & 0xFFFF, c.keys) << "button " << c.button;
    }
}

// Each following event here differs from a true double press in one respect: the button, the click
// count, the window or the kind of event. The right press must then stay a plain WM_RBUTTONDOWN.
TEST(MessageTranslation, OnlyADoublePressOfTheSameButtonAndWindowMakesADoubleClick) {
    MessageTranslator translator;
    GdkEvent press = MakeButton(GDK_BUTTON_PRESS, 3, 1, 1);
    GdkEvent otherButton = MakeButton(GDK_2BUTTON_PRESS, 1, 1, 1);
    EXPECT_EQ(translator.Translate(press, &otherButton).message, WM_RBUTTONDOWN);
    GdkEvent triple = MakeButton(GDK_3BUTTON_PRESS, 3, 1, 1);
    EXPECT_EQ(translator.Translate(press, &triple).message, WM_RBUTTONDOWN);
    GdkEvent otherWindow = MakeButton(GDK_2BUTTON_PRESS, 3, 1, 1);
    // Any address other than the press's null window serves. No real GdkWindow lies behind it, so
    // the translator may compare the pointer but must not follow it.
    otherWindow.button.window = reinterpret_cast<GdkWindow*>(&otherWindow);
    EXPECT_EQ(translator.Translate(press, &otherWindow).message, WM_RBUTTONDOWN);
    GdkEvent motion{};
    motion.type = GDK_MOTION_NOTIFY;
    EXPECT_EQ(translator.Translate(press, &motion).message, WM_RBUTTONDOWN);
}

// GDK reports the state from before the event, while the message wants the one after it, so a
// press adds its own button and a release takes it away. Releasing button 3 with 1 and 3 held
// leaves MK_LBUTTON alone.
TEST(MessageTranslation, MouseKeysAreThoseHeldAfterTheEvent) {
    struct Case {
        GdkEventType type;
        guint button;
        guint state;  // before the event, as GDK gives it
        std::uintptr_t keys;
    };
    const Case cases[] = {
        {GDK_BUTTON_PRESS, 1, 0, MK_LBUTTON},
        {GDK_BUTTON_PRESS, 3, 0, MK_RBUTTON},
        {GDK_BUTTON_PRESS, 3, GDK_BUTTON1_MASK, MK_LBUTTON | MK_RBUTTON},
        {GDK_BUTTON_PRESS, 2, GDK_SHIFT_MASK | GDK_CONTROL_MASK, MK_MBUTTON | MK_SHIFT | MK_CONTROL},
        {GDK_BUTTON_RELEASE, 1, GDK_BUTTON1_MASK, 0},
        {GDK_BUTTON_RELEASE, 3, GDK_BUTTON1_MASK | GDK_BUTTON3_MASK, MK_LBUTTON},
    };
    for (const Case& c : cases) {
        MessageTranslator translator;
        GdkEvent event = MakeButton(c.type, c.button, 0, 0, c.state);
        // The whole wParam is compared, so for buttons 1 to 3 the high word must be zero as well.
        EXPECT_EQ(translator.Translate(event, nullptr).wParam, c.keys)
            << "button " << c.button << " state " << c.state;
    }
}

// One translation of a GDK state serves the mouse events' shift state and the messages' flags.
TEST(MessageTranslation, AStateGivesTheSameKeysAndButtonsToShiftStateAndMouseKeys) {
    struct Case {
        const char* what;
        guint state;
        TShiftState shift;
        std::uintptr_t keys;
    };
    const Case cases[] = {
        {"nothing held", 0, 0, 0},
        {"Shift", GDK_SHIFT_MASK, ssShift, MK_SHIFT},
        {"Control", GDK_CONTROL_MASK, ssCtrl, MK_CONTROL},
        {"Alt, which has no message flag", GDK_MOD1_MASK, ssAlt, 0},
        {"left button", GDK_BUTTON1_MASK, ssLeft, MK_LBUTTON},
        {"middle button", GDK_BUTTON2_MASK, ssMiddle, MK_MBUTTON},
        {"right button", GDK_BUTTON3_MASK, ssRight, MK_RBUTTON},
        {"buttons 4 and 5, which have neither", GDK_BUTTON4_MASK | GDK_BUTTON5_MASK, 0, 0},
        {"Caps Lock, which has neither", GDK_LOCK_MASK, 0, 0},
        {"all at once", GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_BUTTON1_MASK |
                            GDK_BUTTON2_MASK | GDK_BUTTON3_MASK,
         ssShift | ssCtrl | ssAlt | ssLeft | ssMiddle | ssRight,
         MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_MBUTTON | MK_RBUTTON},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftState(c.state), c.shift) << c.what;
        EXPECT_EQ(MouseKeys(c.state), c.keys) << c.what;
    }
    // The state bit belonging to a button number. Numbers without one, such as 0 and 8, must give
    // 0, so that adding or removing the mask leaves a state unchanged.
    struct Button {
        guint button;
        guint mask;
    };
    const Button buttons[] = {{1, GDK_BUTTON1_MASK}, {2, GDK_BUTTON2_MASK},
                              {3, GDK_BUTTON3_MASK}, {4, GDK_BUTTON4_MASK},
                              {5, GDK_BUTTON5_MASK}, {0, 0},
                              {8, 0}};
    for (const Button& b : buttons)
        EXPECT_EQ(ButtonMask(b.button), b.mask) << "button " << b.button;
}

TEST(MessageTranslation, PointerMoveCarriesWindowAndScreenPoints) {
    MessageTranslator translator;
    GdkEvent event{};
    event.motion.type = GDK_MOTION_NOTIFY;
    // The event's own address serves as a recognisable window value, checked again in hwnd below.
    event.motion.window = reinterpret_cast<GdkWindow*>(&event);
    // A fraction shows that coordinates are cut, not rounded: 12.7 must arrive as 12, not 13.
    event.motion.x = 12.7;
    event.motion.y = 300;
    event.motion.x_root = 812;
    event.motion.y_root = 900;
    event.motion.state = GDK_BUTTON3_MASK;
    event.motion.time = 9;
    TMsg msg = translator.Translate(event, nullptr);
    EXPECT_EQ(msg.hwnd, event.motion.window);
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    EXPECT_EQ(msg.wParam, MK_RBUTTON);
    EXPECT_EQ(msg.lParam, 12 | (300 << 16));
    EXPECT_EQ(msg.pt.x, 812);
    EXPECT_EQ(msg.pt.y, 900);
    EXPECT_EQ(msg.time, 9u);
    // Left of or above the window: each half of lParam is a signed 16-bit number.
    event.motion.x = -3;
    // Each half has to be masked to 16 bits before packing. Unmasked, the sign bits of x = -3
    // would fill the upper half and y would read back as -1 instead of -2.
    event.motion.y = -2;
    msg = translator.Translate(event, nullptr);
    EXPECT_EQ(std::int16_t(msg.lParam & 0xFFFF), -3);
    EXPECT_EQ(std::int16_t((msg.lParam >> 16) & 0xFFFF), -2);
}

// The code names the key, not the character typed: 'a' gives 'A' and '!' gives '1'. Every case has
// the same hardware keycode, so the result has to follow from the keyval and state. The SYS
// messages come with Alt held, and for F10. Alt pressed alone counts too although its state is 0,
// because GDK's state does not yet include the key going down; it has to be recognised by its
// keyval.
TEST(MessageTranslation, KeysGiveVirtualKeyCodes) {
    struct Case {
        const char* what;
        GdkEventType type;
        guint keyval;
        guint state;
        unsigned message;
        unsigned code;
    };
    const Case cases[] = {
        {"letter", GDK_KEY_PRESS, GDK_KEY_a, 0, WM_KEYDOWN, 'A'},
        {"capital letter", GDK_KEY_PRESS, GDK_KEY_Q, GDK_SHIFT_MASK, WM_KEYDOWN, 'Q'},
        {"digit", GDK_KEY_PRESS, GDK_KEY_7, 0, WM_KEYDOWN, '7'},
        {"shifted digit", GDK_KEY_PRESS, GDK_KEY_exclam, GDK_SHIFT_MASK, WM_KEYDOWN, '1'},
        {"release", GDK_KEY_RELEASE, GDK_KEY_Return, 0, WM_KEYUP, VK_RETURN},
        {"escape", GDK_KEY_PRESS, GDK_KEY_Escape, 0, WM_KEYDOWN, VK_ESCAPE},
        {"menu key", GDK_KEY_PRESS, GDK_KEY_Menu, 0, WM_KEYDOWN, VK_APPS},
        {"menu key release", GDK_KEY_RELEASE, GDK_KEY_Menu, 0, WM_KEYUP, VK_APPS},
        {"shift+F10", GDK_KEY_PRESS, GDK_KEY_F10, GDK_SHIFT_MASK, WM_SYSKEYDOWN, VK_F10},
        {"F1", GDK_KEY_PRESS, GDK_KEY_F1, 0, WM_KEYDOWN, VK_F1},
        {"alt+letter", GDK_KEY_PRESS, GDK_KEY_x, GDK_MOD1_MASK, WM_SYSKEYDOWN, 'X'},
        {"alt+letter release", GDK_KEY_RELEASE, GDK_KEY_x, GDK_MOD1_MASK, WM_SYSKEYUP, 'X'},
        {"alt alone", GDK_KEY_PRESS, GDK_KEY_Alt_L, 0, WM_SYSKEYDOWN, VK_MENU},
        {"shift", GDK_KEY_PRESS, GDK_KEY_Shift_R, 0, WM_KEYDOWN, VK_SHIFT},
        {"shift+tab", GDK_KEY_PRESS, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, WM_KEYDOWN, VK_TAB},
        {"arrow", GDK_KEY_PRESS, GDK_KEY_Left, 0, WM_KEYDOWN, VK_LEFT},
        {"delete", GDK_KEY_PRESS, GDK_KEY_Delete, 0, WM_KEYDOWN, VK_DELETE},
        {"keypad digit", GDK_KEY_PRESS, GDK_KEY_KP_3, 0, WM_KEYDOWN, 0x63},
    };
    for (const Case& c : cases) {
        MessageTranslator translator;
        GdkEvent event = MakeKey(c.type, c.keyval, c.state);
        TMsg msg = translator.Translate(event, nullptr);
        EXPECT_EQ(msg.message, c.message) << c.what;
        EXPECT_EQ(msg.wParam, c.code) << c.what;
        EXPECT_EQ(msg.time, 77u) << c.what;
    }
}

// X keycodes lie 8 above the scan codes, so keycode 38 must come out as 30 in bits 16 to 23. The
// low word is the repeat count, 1 here.
TEST(MessageTranslation, KeyLParamHoldsRepeatScanCodeAndTransition) {
    MessageTranslator translator;
    GdkEvent down = MakeKey(GDK_KEY_PRESS, GDK_KEY_a, 0, 38);
    GdkEvent up = MakeKey(GDK_KEY_RELEASE, GDK_KEY_a, GDK_MOD1_MASK, 38);
    // Cast to 32 unsigned bits so that the shift by 29 leaves just bits 29 to 31; a sign-extended
    // lParam would bring further ones down with it.
    auto downInfo = std::uint32_t(translator.Translate(down, nullptr).lParam);
    auto upInfo = std::uint32_t(translator.Translate(up, nullptr).lParam);
    EXPECT_EQ(downInfo & 0xFFFF, 1u);
    EXPECT_EQ((downInfo >> 16) & 0xFF, 30u);
    EXPECT_EQ(downInfo >> 29, 0u);
    EXPECT_EQ(upInfo >> 29, 7u);  // context (Alt), previous state down, released
}

// Key events have no coordinates, so the translator supplies the screen point of the last pointer
// event it saw. Both events must therefore go through the same translator.
TEST(MessageTranslation, KeysCarryThePointerLastSeen) {
    MessageTranslator translator;
    GdkEvent press = MakeButton(GDK_BUTTON_PRESS, 1, 10, 20);
    // Called only for the position it leaves behind, (110, 220) on the screen; the message itself
    // is not needed.
    translator.Translate(press, nullptr);
    GdkEvent key = MakeKey(GDK_KEY_PRESS, GDK_KEY_b);
    TMsg msg = translator.Translate(key, nullptr);
    EXPECT_EQ(msg.pt.x, 110);
    EXPECT_EQ(msg.pt.y, 220);
}

// GDK_2BUTTON_PRESS gives WM_NULL on its own because the press before it has already become the
// double click; a second message would count it twice. The window is passed on even when the
// number is WM_NULL.
TEST(MessageTranslation, OtherEventsGetAFittingNumberOrNull) {
    struct Case {
        GdkEventType type;
        unsigned message;
    };
    const Case cases[] = {
        {GDK_EXPOSE, WM_PAINT},       {GDK_DELETE, WM_CLOSE},
        {GDK_CONFIGURE, WM_SIZE},     {GDK_MAP, WM_SHOWWINDOW},
        {GDK_UNMAP, WM_SHOWWINDOW},   {GDK_LEAVE_NOTIFY, WM_MOUSELEAVE},
        {GDK_ENTER_NOTIFY, WM_NULL},  {GDK_PROPERTY_NOTIFY, WM_NULL},
        {GDK_SCROLL, WM_MOUSEWHEEL},  {GDK_2BUTTON_PRESS, WM_NULL},
    };
    for (const Case& c : cases) {
        MessageTranslator translator;
        GdkEvent event{};
        event.type = c.type;
        event.any.window = reinterpret_cast<GdkWindow*>(&event);
        TMsg msg = translator.Translate(event, nullptr);
        EXPECT_EQ(msg.message, c.message) << "event type " << c.type;
        EXPECT_EQ(msg.hwnd, event.any.window) << "event type " << c.type;
    }
}

// One GDK event type covers both gaining and losing the focus, and only its in field decides the
// message.
TEST(MessageTranslation, FocusChangeAndWheel) {
    MessageTranslator translator;
    GdkEvent focus{};
    focus.focus_change.type = GDK_FOCUS_CHANGE;
    focus.focus_change.in = TRUE;
    EXPECT_EQ(translator.Translate(focus, nullptr).message, WM_SETFOCUS);
    focus.focus_change.in = FALSE;
    EXPECT_EQ(translator.Translate(focus, nullptr).message, WM_KILLFOCUS);
    GdkEvent wheel{};
    wheel.scroll.type = GDK_SCROLL;
    wheel.scroll.direction = GDK_SCROLL_DOWN;
    // The wheel distance is a signed number in the high word, negative for scrolling down. It
    // needs the 16-bit cast: -120 is held as 0xFF88 and would otherwise read as 65416.
    EXPECT_EQ(std::int16_t(translator.Translate(wheel, nullptr).wParam >> 16), -120);
}

}  // namespace
}  // namespace tk::detail
