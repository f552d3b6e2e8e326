// The handlers' fixture: application and windows per test, and the message box watcher.
#include "handlers_fixture.h"

#include <gtk/gtk.h>

#include "app/shared/process_state.h"
#include "host_settings.h"

namespace {

// The text of the first label inside a widget tree.
void CollectBox(GtkWidget* widget, ShownBox& box) {
    // Depth first, the first label with text wins: once text is set later labels are skipped,
    // while an empty label leaves the search open.
    if (GTK_IS_LABEL(widget) && box.text.empty())
        box.text = gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_IMAGE(widget))
        box.hasIcon = true;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* item = children; item; item = item->next)
            CollectBox(GTK_WIDGET(item->data), box);
        // GTK hands over the list but not the widgets, so only the list is freed.
        g_list_free(children);
    }
}

}  // namespace

std::string PortalAddress(const char* path) {
    return std::string("http://") + app::kPortalServerHost + path;
}

std::string PublicSiteAddress(const char* path) {
    return std::string("http://") + app::kPublicSiteHost + path;
}

std::string InitialStatus() {
    return std::string("Tandrel--资源平台[ http://") + app::kPublicSiteHost + " ]";
}

// The timer gets this before whileShown_ is initialised, which is fine because Poll runs only from
// a main loop, after the constructor is done. A modal box's own loop also drives it.
MessageBoxWatcher::MessageBoxWatcher(std::function<void(tk::HWND box)> whileShown)
    : source_(g_timeout_add(20, &MessageBoxWatcher::Poll, this)),
      whileShown_(std::move(whileShown)) {}

MessageBoxWatcher::~MessageBoxWatcher() {
    // The source holds a bare pointer to this object and Poll never ends it, so it has to be
    // removed here.
    g_source_remove(source_);
}

int MessageBoxWatcher::Poll(void* data) {
    auto* self = static_cast<MessageBoxWatcher*>(data);
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        // Hidden dialogs and ordinary windows such as the forms are left alone.
        if (!GTK_IS_DIALOG(window) || !gtk_widget_get_visible(window))
            continue;
        ShownBox box;
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        box.caption = title ? title : "";
        CollectBox(gtk_dialog_get_content_area(GTK_DIALOG(window)), box);
        // Recorded before the callback and the answer, because once answered the box may be
        // destroyed by whoever opened it.
        self->shown_.push_back(box);
        if (self->whileShown_)
            self->whileShown_(gtk_widget_get_window(window));
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    }
    g_list_free(toplevels);
    // Keeps the timer running, so a later box is answered too.
    return G_SOURCE_CONTINUE;
}

void HandlersTest::SetUp() {
    // Static, so the argument strings outlive SetUp for an application that keeps pointers to
    // them.
    static char name[] = "handlers_tests";
    static char* args[] = {name, nullptr};
    int argc = 1;
    char** argv = args;
    application_ = std::make_unique<tk::TApplication>(argc, argv);
    tk::Application->SetTitle(kApplicationTitle);
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(Form2);
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    form_ = Form1;
}

void HandlersTest::TearDown() {
    // The application goes first, while controls_ still exists; the globals are then reset so that
    // no test sees the previous one's forms or section title.
    application_.reset();
    Form1 = nullptr;
    Form2 = nullptr;
    CurrentSectionTitle.clear();
}

std::vector<std::string> HandlersTest::Calls(TWebBrowser* pane) const {
    auto* control = controls_.Find(*pane);
    // A pane without a control reads as one with no calls.
    return control ? control->Calls() : std::vector<std::string>{};
}

void HandlersTest::Flush() {
    // Does not block, so a timeout that is not yet due is not waited for.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

void ShownFormTest::SetUp() {
    // The base sets form_, which Show needs.
    HandlersTest::SetUp();
    form_->Show();
    Flush();
}

void ShownFormTest::TearDown() {
    // Done before the base teardown, while the panes that hold these windows still exist.
    for (GdkWindow* child : children_)
        gdk_window_destroy(child);
    HandlersTest::TearDown();
}

tk::HWND ShownFormTest::ChildOf(tk::HWND parent) {
    GdkWindowAttr attributes{};
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.width = 10;
    attributes.height = 10;
    // The zero mask leaves the position at its default. The window is never shown, as only its
    // place in the window tree matters.
    GdkWindow* child = gdk_window_new(parent, &attributes, 0);
    children_.push_back(child);
    return child;
}
