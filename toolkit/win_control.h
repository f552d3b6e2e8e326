// TWinControl: a control with a native child window that paints and routes its graphic children.
#pragma once

#include <vector>

#include "control.h"
#include "messages.h"

typedef struct _GtkWidget GtkWidget;

namespace tk {

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }

    // The native window. Asking for it creates it, and its parents' windows first, hidden
    // while the control or a parent is hidden.
    HWND Handle();
    bool HandleAllocated() const;

    // Children in creation order (the order SetParent was called).
    const std::vector<TControl*>& Controls() const { return controls_; }
    // The area children are aligned in, in this control's coordinates.
    virtual TRect ClientRect() const;

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // The graphic child that takes the mouse at (x, y): the newest visible one holding the
    // point; nullptr where only this control's own surface is.
    TControl* GraphicControlAt(int x, int y) const;

    // For backends that host a native widget in this control (the web view of a browser pane).
    GtkWidget* Widget() const { return widget_; }
    // The native container the children are placed on (for a form, inside its window).
    GtkWidget* Surface() const { return client_; }
    // Asks for that area of the surface, in this control's coordinates, to be painted again.
    void InvalidateRect(TRect rect);

    void SetVisible(bool visible) override;

protected:
    // Paints this control's own face, before the graphic children are painted over it.
    virtual void PaintBackground(cairo_t* cr);
    void BoundsChanged() override;

    // A form makes its own top-level widget holding `client`, the surface its children are
    // placed on; other windowed controls are their own surface.
    TWinControl(TComponent* owner, GtkWidget* widget, GtkWidget* client);

private:
    friend class TControl;
    friend class TForm;
    friend struct SurfaceEvents;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void AlignControls();
    void RestackWindows();
    void PlaceNative();       // the native place and size from the bounds
    void ShowNativeWindow();  // the native visibility from Visible
    // A form's client area got a new size, in GTK pixels.
    void ClientAllocated(int pixelWidth, int pixelHeight);
    // A later windowed sibling (for a graphic child: any windowed one) lies over its centre.
    bool CoversChild(const TControl* child) const;
    void ShowCursor(TCursor cursor);
    void ConnectSurface();

    GtkWidget* widget_;  // a container with a window of its own (a form: its top-level)
    GtkWidget* client_;  // where children are placed, painted and routed
    std::vector<TControl*> controls_;
    TColor color_ = clBtnFace;
    int shownCursor_ = -1;  // the TCursor set on the surface's window; -1: none yet
};

}  // namespace tk
