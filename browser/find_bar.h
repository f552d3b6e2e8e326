// FindBar: a pane's find bar over the top right corner of its page: the text to find as it is
// typed, how many times the page has it, previous, next and close (module).
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

namespace browser {

class FindBar {
public:
    // `pane` is the container the pane's view lies in; the bar lies above the view in it.
    // `otherKey` sees each key pressed in the bar first; true when it took it.
    FindBar(GtkWidget* pane, std::function<bool(const GdkEventKey&)> otherKey);
    ~FindBar();
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    // Shows the bar for the view's page, or gives it the keys again, its text selected.
    void Open(WebKitWebView* view);
    // Hides the bar and the page's highlights, and gives the keys back to the page.
    void Close();
    // Hides the bar for a view that is going away, without touching the view.
    void Drop();
    bool IsOpen() const { return view_ != nullptr; }
    // Keeps the bar at the top right corner of a pane this wide (GTK's pixels).
    void Place(int paneWidth);

private:
    void Search();
    void Step(bool forward);
    void ShowCount(guint matches);
    void Disconnect();

    static void Changed(GtkEditable* entry, FindBar* self);
    static gboolean KeyPressed(GtkWidget* entry, GdkEventKey* event, FindBar* self);
    static void PreviousClicked(GtkButton*, FindBar* self);
    static void NextClicked(GtkButton*, FindBar* self);
    static void CloseClicked(GtkButton*, FindBar* self);
    static void CountedMatches(WebKitFindController*, guint matches, FindBar* self);
    static void FailedToFindText(WebKitFindController*, FindBar* self);

    GtkWidget* pane_;
    std::function<bool(const GdkEventKey&)> otherKey_;
    GtkWidget* bar_;    // has a window of its own, above the view's
    GtkWidget* entry_;
    GtkWidget* count_;
    WebKitWebView* view_ = nullptr;  // held while the bar is open
    int paneWidth_ = 0;
};

}  // namespace browser
