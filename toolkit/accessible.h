// What assistive technology sees of graphic controls: an accessible object for each one that
// has a name, at the control's place, among the children of its parent's surface.
#pragma once

#include <string>
#include <vector>

#include "control.h"

typedef struct _AtkObject AtkObject;
typedef struct _GtkWidget GtkWidget;

namespace tk::detail {

// Graphic controls with a hint or an accessible name are push buttons, labels are labels (or
// what their accessible role says); other graphic controls are not seen.
bool IsAccessibleButton(const TControl* control);
bool IsAccessible(const TControl* control);
// The name a screen reader says: the accessible name, else the hint, else a label's text.
std::string AccessibleNameOf(const TControl* control);
// The graphic children of `parent` that assistive technology is shown now, in creation order.
std::vector<TControl*> AccessibleGraphicChildren(const TWinControl* parent);

// The accessible object of a graphic control, made on first use.
AtkObject* AccessibleOf(TControl* control);
// The type of the accessible object of every control surface.
unsigned long SurfaceAccessibleType();

// Tells assistive technology what changed; nothing happens before it has asked.
void AccessibleNameChanged(TControl* control);
void AccessibleChildrenChanged(TWinControl* parent);
void AccessibleFocusChanged(TControl* control, bool focused);
void ForgetAccessible(TControl* control);

}  // namespace tk::detail
