// TControl: anything with a place on a parent; graphic controls are painted by their parent.
#pragma once

#include <string>

#include "component.h"

typedef struct _cairo cairo_t;

namespace tk {

class TWinControl;
struct TSettings;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // Windowed controls have a native window of their own; graphic controls do not.
    virtual bool IsWindowed() const { return false; }

    TWinControl* Parent() const { return parent_; }
    // Appends the control to the parent's children: later ones lie above earlier ones.
    void SetParent(TWinControl* parent);

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.width; }
    int Height() const { return bounds_.height; }
    TRect BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    void SetWidth(int width);  // moves the right edge; left, top and height stay

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);  // setting the value it has changes nothing
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent up to the form visible too.
    bool Showing() const;

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor) { cursor_ = cursor; }
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint) { showHint_ = showHint; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }
    // What assistive technology calls the control; empty: its hint (a label: its caption).
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);
    TAccessibleRole AccessibleRole() const { return accessibleRole_; }
    void SetAccessibleRole(TAccessibleRole role) { accessibleRole_ = role; }
    // Showing and not lying under a windowed control: what the keyboard and assistive
    // technology can reach. A control counts as under one when its centre is.
    bool Reachable() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;

    // Called by the parent's routing with coordinates in this control.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();
    // Called by the form for a key pressed while this control has the focus.
    virtual void KeyDown(unsigned& key, TShiftState shift);

    // Takes the settings of a window description row that this class has.
    virtual void ApplySettings(const TSettings& settings);

    // Graphic controls draw themselves here, the origin at their top left, clipped to them
    // and the rows below them that PaintOverhang() names.
    virtual void Paint(cairo_t* cr);
    // Units below the control that its painting may reach; the parent clips and repaints them
    // with it.
    virtual int PaintOverhang() const { return 0; }
    // The parent's rectangle this graphic control paints: its bounds and its overhang.
    TRect PaintedRect() const;
    // Asks the parent to repaint this control's rectangle.
    void Invalidate();

protected:
    // After the place or size changed (also through alignment).
    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}

private:
    friend class TWinControl;
    friend class TForm;
    // Takes the new place without re-applying alignment.
    void ApplyBounds(TRect bounds);

    TWinControl* parent_ = nullptr;
    TRect bounds_;
    TAlign align_ = TAlign::alNone;
    bool visible_ = true;
    TCursor cursor_ = TCursor::crDefault;
    std::string hint_;
    bool showHint_ = false;
    int tabOrder_ = -1;
    std::string accessibleName_;
    TAccessibleRole accessibleRole_ = TAccessibleRole::arDefault;
};

// A control painted on its parent's surface.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

}  // namespace tk
