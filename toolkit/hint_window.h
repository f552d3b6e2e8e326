// The hint window: the toolkit's own tooltip with the classic timing, on the main loop's clock.
#pragma once

#include <string>

#include <gtk/gtk.h>

namespace tk {
class TControl;
}

namespace tk::detail {

inline constexpr guint kHintPauseMs = 500;      // pointer in a zone until its hint shows
inline constexpr guint kHintHidePauseMs = 2500;  // a shown hint hides after this

class HintWindow {
public:
    ~HintWindow();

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
    void StopShowTimer();
    void StopHideTimer();
    static gboolean ShowTimeout(gpointer data);
    static gboolean HideTimeout(gpointer data);
    static gboolean Draw(GtkWidget* widget, cairo_t* cr, HintWindow* self);

    TControl* zone_ = nullptr;  // the hovered control with a hint
    std::string text_;
    int rootX_ = 0;
    int rootY_ = 0;
    bool showing_ = false;
    guint showTimer_ = 0;
    guint hideTimer_ = 0;
    GtkWidget* window_ = nullptr;
};

HintWindow& Hints();

}  // namespace tk::detail
