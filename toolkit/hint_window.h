// The hint window: the toolkit's own tooltip with the classic timing, on the clock in use.
#pragma once

#include <string>

#include <gtk/gtk.h>

#include "clock.h"

namespace tk {
class TControl;
}

namespace tk::detail {

inline constexpr unsigned kHintPauseMs = 500;       // pointer in a zone until its hint shows
inline constexpr unsigned kHintHidePauseMs = 2500;  // a shown hint hides after this

class HintWindow {
public:
    // The control under the pointer now (nullptr: none), and where the pointer is on the screen.
    // Moves inside one zone change nothing; entering another zone while a hint is shown shows
    // that zone's hint at once; a zone without hint hides it.
    void Hover(TControl* control, int rootX, int rootY);
    // A press: the hint goes, and comes back only after the pointer has left the zone.
    void Cancel();
    // The control is gone or hidden.
    void Forget(TControl* control);

    bool Showing() const { return showing_; }
    const std::string& Text() const { return text_; }
    GtkWidget* Window() const { return window_; }

private:
    void Show();
    void Hide();
    static gboolean Draw(GtkWidget* widget, cairo_t* cr, HintWindow* self);

    TControl* zone_ = nullptr;  // the hovered control with a hint
    std::string text_;
    int rootX_ = 0;
    int rootY_ = 0;
    bool showing_ = false;
    Timer showTimer_;
    Timer hideTimer_;
    GtkWidget* window_ = nullptr;
};

HintWindow& Hints();

}  // namespace tk::detail
