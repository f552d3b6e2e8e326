// PageKeys: the keys every pane's page has, taken before the page sees them: Ctrl+F finds,
// Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom, Ctrl+P prints (module).
#pragma once

#include <array>
#include <memory>
#include <optional>

#include <webkit2/webkit2.h>

#include "browser/find_bar.h"
#include "browser/zoom_steps.h"

namespace browser {

enum class PageCommand { kFind, kZoomIn, kZoomOut, kZoomReset, kPrint };

// The command of a key pressed with these modifiers, if it is one of the page keys.
std::optional<PageCommand> PageCommandOf(guint keyval, GdkModifierType state);

class PageKeys {
public:
    // `pane` is the container the pane's view lies in, where the find bar goes.
    explicit PageKeys(GtkWidget* pane) : pane_(pane) {}

    // The pane shows this view now (nullptr: none): it takes the pane's zoom, and a find bar
    // open for the one before closes.
    void ViewChanged(WebKitWebView* view);
    // The pane is this wide now (GTK's pixels).
    void PaneResized(int width);
    // A key pressed on the page or in its find bar; true when it was a page key, carried out.
    bool KeyPressed(const GdkEventKey& key);
    // A scroll on the page; true when it zoomed (Ctrl held).
    bool Scrolled(const GdkEventScroll& scroll);
    // A key press the view passes on to the page. The engine hands a press the page leaves
    // alone back to GTK, to whatever has the focus then, and the view drops the next key it
    // gets after such a press that did not come back to it: the press must reach the view.
    void PassedToPage(const GdkEventKey& key);

private:
    void Run(PageCommand command);
    void SetZoom(double level);
    void ApplyZoom();
    // A key pressed in the find bar: one of the page's coming back goes to the view.
    bool BarKeyPressed(const GdkEventKey& key);

    struct KeyStamp {
        guint32 time = 0;
        guint keyval = 0;
        guint16 keycode = 0;
    };

    GtkWidget* pane_;
    WebKitWebView* view_ = nullptr;
    // The pane's, for every page it shows until the program ends; never written anywhere.
    double zoom_ = kNormalZoom;
    double wheel_ = 0;  // smooth scrolling not yet a whole step
    int paneWidth_ = 0;
    std::unique_ptr<FindBar> findBar_;  // made at the first Ctrl+F
    std::array<KeyStamp, 8> passed_{};  // the latest presses the page got, oldest overwritten
    size_t nextPassed_ = 0;
};

}  // namespace browser
