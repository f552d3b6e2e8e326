// TControl: place, visibility, alignment and the mouse events every control has.
#include "control.h"

#include <algorithm>

#include "accessible.h"
#include "error_boundary.h"
#include "focus.h"
#include "form.h"
#include "form_description.h"
#include "mouse_capture.h"
#include "win_control.h"

namespace tk {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// By now the derived destructors have run, so a virtual call made on this control from here gets
// TControl's version, and IsWindowed() answers false. Leaving the owner's list follows later, in
// ~TComponent.
TControl::~TControl() {
    detail::ForgetControl(this);
    detail::ForgetAccessible(this);
    detail::ForgetFocus(this);
    if (parent_)
        parent_->RemoveControl(this);
}

// parent_ is not assigned here: the old and new parents' RemoveControl and InsertControl have to
// keep it in step with their child lists.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    TRect bounds{left, top, std::max(width, 0), std::max(height, 0)};
    // A client-aligned control with a parent ignores the requested rectangle, so SetWidth cannot
    // resize it either; without a parent the request stands.
    if (align_ == TAlign::alClient && parent_)
        bounds = parent_->ClientRect();
    ApplyBounds(bounds);
}

void TControl::ApplyBounds(TRect bounds) {
    // An unchanged rectangle stops here, with no repaint, no realigning of children and no
    // BoundsChanged().
    if (bounds.left == bounds_.left && bounds.top == bounds_.top &&
        bounds.width == bounds_.width && bounds.height == bounds_.height)
        return;
    TRect old = bounds_;
    bounds_ = bounds;
    if (IsWindowed()) {
        auto* self = static_cast<TWinControl*>(this);
        self->PlaceNative();
        self->AlignControls();
    } else if (parent_ && visible_) {
        // Both places need repainting, or the old picture would stay behind. The overhang is read
        // once, after bounds_ has changed: with 4, growing from height 20 to 30 repaints 24 rows
        // of the old place and 34 of the new.
        const int overhang = PaintOverhang();
        parent_->InvalidateRect(TRect{old.left, old.top, old.width, old.height + overhang});
        parent_->InvalidateRect(PaintedRect());
    }
    if (parent_ && visible_)
        detail::ReachChanged(this);
    BoundsChanged();
}

void TControl::SetWidth(int width) {
    SetBounds(bounds_.left, bounds_.top, width, bounds_.height);
}

void TControl::SetAlign(TAlign align) {
    if (align == align_)
        return;
    align_ = align;
    if (parent_)
        parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    if (!visible)
        detail::ForgetHiddenControl(this);
    // The parent is asked directly because Invalidate() does nothing once visible_ is false, and a
    // graphic control being hidden must still be painted over.
    if (IsWindowed())
        static_cast<TWinControl*>(this)->ShowNativeWindow();
    else if (parent_)
        parent_->InvalidateRect(PaintedRect());
    detail::ReachChanged(this);
    VisibleChanged();
}

bool TControl::Showing() const {
    if (!visible_)
        return false;
    return parent_ ? parent_->Showing() : true;
}

void TControl::SetAccessibleName(std::string name) {
    accessibleName_ = std::move(name);
    detail::AccessibleNameChanged(this);
}

// Stricter than Showing(): each level up must also not be covered by its siblings, as the parent's
// CoversChild() judges.
bool TControl::Reachable() const {
    if (!visible_)
        return false;
    if (!parent_)
        return true;
    return parent_->Reachable() && !parent_->CoversChild(this);
}

// Each handler runs from a copy: one that deletes its own control, or sets another handler,
// does not destroy the code that is running.
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (TMouseEvent handler = OnMouseDown)
        Guard([&] { handler(this, button, shift, x, y); });
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (TMouseEvent handler = OnMouseUp)
        Guard([&] { handler(this, button, shift, x, y); });
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (TMouseMoveEvent handler = OnMouseMove)
        Guard([&] { handler(this, shift, x, y); });
}

void TControl::Click() {
    if (TNotifyEvent handler = OnClick)
        Guard([&] { handler(this); });
}

void TControl::DblClick() {
    if (TNotifyEvent handler = OnDblClick)
        Guard([&] { handler(this); });
}

// The handler gets the caller's own key by reference, so a change it makes reaches the caller.
void TControl::KeyDown(unsigned& key, TShiftState shift) {
    if (TKeyEvent handler = OnKeyDown)
        Guard([&] { handler(this, key, shift); });
}

void TControl::ApplySettings(const TSettings& settings) {
    SetAlign(settings.align);
    // A null name keeps the present one, while alignment and role are overwritten every time.
    if (settings.accessibleName)
        SetAccessibleName(settings.accessibleName);
    SetAccessibleRole(settings.accessibleRole);
}

void TControl::Paint(cairo_t*) {}

void TControl::Invalidate() {
    // A windowed control invalidates in its own coordinates, a graphic one in its parent's: bounds
    // 10, 20, 50, 16 give 0, 0, 50, 16 for the first and, with an overhang of 2, 10, 20, 50, 18
    // for the second.
    if (IsWindowed()) {
        static_cast<TWinControl*>(this)->InvalidateRect(
            TRect{0, 0, bounds_.width, bounds_.height});
    } else if (parent_ && visible_) {
        parent_->InvalidateRect(PaintedRect());
    }
}

TRect TControl::PaintedRect() const {
    return TRect{bounds_.left, bounds_.top, bounds_.width, bounds_.height + PaintOverhang()};
}

}  // namespace tk
