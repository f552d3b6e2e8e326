// The parts of the application's loop that the toolkit's own files and its benchmark reach.
#pragma once

#include "messages.h"

typedef struct _GdkWindow GdkWindow;

namespace tk {
class TForm;
}

namespace tk::detail {

// The message the loop is dispatching now, or nullptr outside a dispatch.
const TMsg* DispatchingMessage();

// Hands a message to every message event, as the loop does; true when one handled it. An error
// leaving a handler is reported and counts as handled: the message is abandoned.
bool DeliverMessage(TMsg& msg);

// Moves the form's window with the pointer while the left button stays down; returns when the
// button is released. The loop's message event sees nothing meanwhile.
void MoveWithPointer(TForm& form);

// While a modal box is up, the application's other windows are disabled: their input reaches
// neither the message event nor the windows. Returns the window that was modal before.
GdkWindow* SetModalWindow(GdkWindow* window);

// The application's forms, in creation order.
void RegisterForm(TForm* form);
void UnregisterForm(TForm* form);

}  // namespace tk::detail
