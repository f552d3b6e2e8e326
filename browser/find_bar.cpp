// FindBar: GTK widgets of its own inside the pane, styled in the skin's colours, driven by the
// engine's find controller (its count of matches, its highlights, its selection of a match).
#include "browser/find_bar.h"

#include <algorithm>
#include <string>

#include "toolkit/error_boundary.h"

namespace browser {

namespace {

constexpr char kBarName[] = "tandrel-find-bar";
// Both ways round the page, whatever the case: as browsers find.
constexpr guint kFindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// Matches counted and highlighted at most; the engine says "more" past it.
constexpr guint kMaxMatches = 1000;
// Off the page's vertical scroll bar, where the pane is wide enough.
constexpr int kRightMargin = 20;
// The field's width in characters, and the least a narrow pane (the side panel) makes it.
constexpr int kFieldChars = 14;
constexpr int kFewestFieldChars = 4;

// The skin's colours: the navigation strip's light gradient and its field's grey-blue border,
// the title's blue for the focus, the status line's teal for the count.
constexpr char kStyle[] = R"css(
#tandrel-find-bar {
  background-image: linear-gradient(#f6f9fe, #e3e9ef);
  border: 1px solid #8ca2b7;
  border-top-width: 0;
  padding: 3px 4px;
}
#tandrel-find-bar * {
  font-family: "DejaVu Sans", "Noto Sans CJK SC";
  font-size: 9pt;
  color: #333333;
  text-shadow: none;
  -gtk-icon-shadow: none;
}
#tandrel-find-bar entry {
  background: #ffffff;
  border: 1px solid #8ca2b7;
  border-radius: 2px;
  box-shadow: none;
  min-height: 20px;
  padding: 0 4px;
}
#tandrel-find-bar entry:focus { border-color: #2569b4; }
#tandrel-find-bar entry.no-match { background: #fde8e8; }
#tandrel-find-bar label.count { color: #02807f; padding: 0 6px; }
#tandrel-find-bar label.count.no-match { color: #c0392b; }
#tandrel-find-bar button {
  background-image: linear-gradient(#ffffff, #e4eaf1);
  border: 1px solid #8ca2b7;
  border-radius: 2px;
  box-shadow: none;
  min-height: 20px;
  min-width: 14px;
  padding: 0 4px;
  margin-left: 3px;
}
#tandrel-find-bar button:hover {
  background-image: linear-gradient(#ffffff, #d3e2f3);
  border-color: #2569b4;
}
#tandrel-find-bar button:active { background-image: linear-gradient(#d3e2f3, #ffffff); }
)css";

// Once per screen; the selectors reach the bar's widgets only.
void AddStyle(GtkWidget* widget) {
    GdkScreen* screen = gtk_widget_get_screen(widget);
    if (g_object_get_data(G_OBJECT(screen), kBarName))
        return;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_set_data_full(G_OBJECT(screen), kBarName, provider, g_object_unref);
}

// A button that leaves the keys in the entry when clicked.
GtkWidget* NewButton(const char* label, const char* name) {
    GtkWidget* button = gtk_button_new_with_label(label);
    gtk_widget_set_can_focus(button, FALSE);
    atk_object_set_name(gtk_widget_get_accessible(button), name);
    return button;
}

void SetNoMatch(GtkWidget* widget, bool noMatch) {
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    if (noMatch)
        gtk_style_context_add_class(style, "no-match");
    else
        gtk_style_context_remove_class(style, "no-match");
}

}  // namespace

FindBar::FindBar(GtkWidget* pane, std::function<bool(const GdkEventKey&)> otherKey)
    : pane_(pane), otherKey_(std::move(otherKey)) {
    bar_ = gtk_event_box_new();
    g_object_ref_sink(bar_);
    gtk_widget_set_no_show_all(bar_, TRUE);
    AddStyle(pane_);

    entry_ = gtk_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), "查找");
    gtk_entry_set_width_chars(GTK_ENTRY(entry_), kFieldChars);
    atk_object_set_name(gtk_widget_get_accessible(entry_), "查找");
    count_ = gtk_label_new("");
    gtk_label_set_width_chars(GTK_LABEL(count_), 6);
    gtk_style_context_add_class(gtk_widget_get_style_context(count_), "count");
    GtkWidget* previous = NewButton("▲", "上一个");
    GtkWidget* next = NewButton("▼", "下一个");
    GtkWidget* close = NewButton("×", "关闭查找");

    // The row draws the bar (an event box draws no style of its own); the event box around it
    // gives the bar a window of its own, above the view's.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_name(row, kBarName);
    for (GtkWidget* child : {entry_, count_, previous, next, close})
        gtk_box_pack_start(GTK_BOX(row), child, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(bar_), row);
    gtk_widget_show_all(row);

    g_signal_connect(entry_, "changed", G_CALLBACK(tk::Guarded<&Changed>), this);
    // A failed key handler still ends the key here: it was the bar's, not the page's.
    g_signal_connect(entry_, "key-press-event", G_CALLBACK((tk::Guarded<&KeyPressed, TRUE>)),
                     this);
    g_signal_connect(previous, "clicked", G_CALLBACK(tk::Guarded<&PreviousClicked>), this);
    g_signal_connect(next, "clicked", G_CALLBACK(tk::Guarded<&NextClicked>), this);
    g_signal_connect(close, "clicked", G_CALLBACK(tk::Guarded<&CloseClicked>), this);
    gtk_fixed_put(GTK_FIXED(pane_), bar_, 0, 0);
}

FindBar::~FindBar() {
    Drop();
    g_signal_handlers_disconnect_by_data(entry_, this);
    gtk_widget_destroy(bar_);
    g_object_unref(bar_);
}

void FindBar::Open(WebKitWebView* view) {
    if (view_ != view) {
        Drop();
        view_ = WEBKIT_WEB_VIEW(g_object_ref(view));
        WebKitFindController* find = webkit_web_view_get_find_controller(view_);
        g_signal_connect(find, "counted-matches", G_CALLBACK(tk::Guarded<&CountedMatches>), this);
        g_signal_connect(find, "failed-to-find-text", G_CALLBACK(tk::Guarded<&FailedToFindText>),
                         this);
        gtk_widget_show(bar_);
        Place(paneWidth_);
        Search();  // the text kept from the last time
    }
    // The view may have come after the bar: the bar stays above it.
    if (GdkWindow* window = gtk_widget_get_window(bar_))
        gdk_window_raise(window);
    gtk_widget_grab_focus(entry_);  // selects the entry's text
}

void FindBar::Close() {
    WebKitWebView* view = view_;
    if (!view)
        return;
    g_object_ref(view);
    webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view));
    Drop();
    gtk_widget_grab_focus(GTK_WIDGET(view));
    g_object_unref(view);
}

void FindBar::Drop() {
    if (!view_)
        return;
    Disconnect();
    gtk_widget_hide(bar_);
    g_clear_object(&view_);
}

void FindBar::Place(int paneWidth) {
    paneWidth_ = paneWidth;
    // The field gives up characters until the whole bar fits the pane.
    int width = 0;
    for (int chars = kFieldChars; chars >= kFewestFieldChars; --chars) {
        gtk_entry_set_width_chars(GTK_ENTRY(entry_), chars);
        gtk_widget_get_preferred_width(bar_, nullptr, &width);
        if (width <= paneWidth)
            break;
    }
    const int margin = std::clamp(paneWidth - width, 0, kRightMargin);
    gtk_fixed_move(GTK_FIXED(pane_), bar_, std::max(0, paneWidth - width - margin), 0);
}

void FindBar::Search() {
    WebKitFindController* find = webkit_web_view_get_find_controller(view_);
    const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
    if (!*text) {
        webkit_find_controller_search_finish(find);
        gtk_label_set_text(GTK_LABEL(count_), "");
        SetNoMatch(entry_, false);
        SetNoMatch(count_, false);
        return;
    }
    webkit_find_controller_count_matches(find, text, kFindOptions, kMaxMatches);
    webkit_find_controller_search(find, text, kFindOptions, kMaxMatches);
}

void FindBar::Step(bool forward) {
    if (!view_ || !*gtk_entry_get_text(GTK_ENTRY(entry_)))
        return;
    WebKitFindController* find = webkit_web_view_get_find_controller(view_);
    if (forward)
        webkit_find_controller_search_next(find);
    else
        webkit_find_controller_search_previous(find);
}

void FindBar::ShowCount(guint matches) {
    std::string text;
    if (matches == 0)
        text = "无匹配";
    else if (matches > kMaxMatches)  // the engine's "more than the most it counts"
        text = "超过 " + std::to_string(kMaxMatches) + " 处";
    else
        text = "共 " + std::to_string(matches) + " 处";
    gtk_label_set_text(GTK_LABEL(count_), text.c_str());
    SetNoMatch(entry_, matches == 0);
    SetNoMatch(count_, matches == 0);
    Place(paneWidth_);  // a longer count widens the bar
}

void FindBar::Disconnect() {
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(view_), this);
}

void FindBar::Changed(GtkEditable*, FindBar* self) {
    if (self->view_)
        self->Search();
}

gboolean FindBar::KeyPressed(GtkWidget*, GdkEventKey* event, FindBar* self) {
    // First, as it may be a key of the page's coming back, which is not the bar's.
    if (self->otherKey_ && self->otherKey_(*event))
        return TRUE;
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    const bool plain = (modifiers & ~GDK_SHIFT_MASK) == 0;
    switch (event->keyval) {
    case GDK_KEY_Escape:
        if (!plain)
            break;
        self->Close();
        return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        if (!plain)
            break;
        self->Step(!(modifiers & GDK_SHIFT_MASK));
        return TRUE;
    default:
        break;
    }
    return FALSE;  // the field's
}

void FindBar::PreviousClicked(GtkButton*, FindBar* self) {
    self->Step(false);
}

void FindBar::NextClicked(GtkButton*, FindBar* self) {
    self->Step(true);
}

void FindBar::CloseClicked(GtkButton*, FindBar* self) {
    self->Close();
}

void FindBar::CountedMatches(WebKitFindController*, guint matches, FindBar* self) {
    self->ShowCount(matches);
}

void FindBar::FailedToFindText(WebKitFindController*, FindBar* self) {
    self->ShowCount(0);
}

}  // namespace browser
