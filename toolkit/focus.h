// The keyboard's way through a form: the focus order, the focus ring, and what follows when a
// control is shown, hidden, moved or covered.
#pragma once

#include <vector>

#include "control.h"

typedef struct _GtkWidget GtkWidget;

namespace tk {
class TForm;
}

namespace tk::detail {

// The controls Tab visits in `root`, in order. On each parent: its graphic controls that have a
// click and a name (the zones), then its windowed children, each kind by tab order, those
// without one after the others in creation order. A windowed control that hosts a native
// widget taking the focus (a browser pane) is visited itself; any other one is entered. Only
// reachable controls count.
std::vector<TControl*> FocusOrder(const TWinControl& root);
// The native widget inside a windowed control that takes the focus for it, or nullptr.
GtkWidget* FocusWidgetOf(const TWinControl& control);
// Moves the keyboard's focus one stop along GTK's own chain inside the native widget of
// `control`, when the focus lies in a child of that widget (a sheet it shows over its content,
// as a web view its sign-in box): past the last stop it comes round to the first, so Tab and
// Shift+Tab never leave the child. False, and nothing moved, when the focus is not in one.
bool MoveFocusWithin(const TWinControl& control, bool forward);
// The windowed control whose native widget is, or holds, `widget`; nullptr for none.
TWinControl* ControlOfWidget(GtkWidget* widget);
// The form a control lies on, or nullptr.
TForm* FormOf(const TControl* control);

// Draws the ring of the form's focused control if it lies on `surface`: over a graphic control
// just inside its edges, around a windowed one just outside them.
void PaintFocusRing(TWinControl& surface, cairo_t* cr);
// Asks for the ring's area to be drawn again.
void InvalidateFocusRing(TControl* control);

// The control was shown, hidden, moved, or joined or left a parent: what assistive technology
// is shown of it and of what lies under it follows.
void ReachChanged(TControl* control);

}  // namespace tk::detail
