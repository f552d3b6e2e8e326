// Translation of GDK events into message records with the classic message numbers.
#pragma once

#include <gdk/gdk.h>

#include "messages.h"

namespace tk::detail {

// The virtual key code of a GDK key value, 0 for keys without one.
unsigned VirtualKeyCode(guint keyval);

// The keys and buttons a GDK state holds, as the shift state of mouse events and as the MK_*
// flags of mouse messages. One table serves both (message_translation.cpp).
TShiftState ShiftState(guint state);
std::uintptr_t MouseKeys(guint state);
// The state bit of a GDK button (1 to 5), 0 for others: ShiftState(ButtonMask(b)) is its flag.
guint ButtonMask(guint button);

class MessageTranslator {
public:
    // The message for one event. For a button press, `next` is the event queued right behind
    // it: GDK queues its double-press event there, which makes the press a double click.
    TMsg Translate(const GdkEvent& event, const GdkEvent* next);

private:
    TPoint pointer_;  // where the pointer was last seen, for messages that carry no position
};

// The double- and triple-press events GDK adds after a press: they carry no message of their
// own and share the fate of the press before them.
inline bool IsClickCountEvent(const GdkEvent& event) {
    return event.type == GDK_2BUTTON_PRESS || event.type == GDK_3BUTTON_PRESS;
}

}  // namespace tk::detail
