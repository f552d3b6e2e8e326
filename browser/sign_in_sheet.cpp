// Finding the engine's sign-in sheet among the view's own children.
#include "browser/sign_in_sheet.h"

#include <cstring>

namespace browser {

namespace {

// The engine's type for the sheet (WebKitGTK 2.x on GTK 3), a child it keeps to itself.
constexpr char kSheetType[] = "WebKitAuthenticationDialog";

void Look(GtkWidget* child, gpointer found) {
    if (std::strcmp(G_OBJECT_TYPE_NAME(child), kSheetType) == 0)
        *static_cast<GtkWidget**>(found) = child;
}

}  // namespace

GtkWidget* SignInSheetOf(WebKitWebView* view) {
    GtkWidget* found = nullptr;
    gtk_container_forall(GTK_CONTAINER(view), Look, &found);  // the engine's own children too
    return found;
}

}  // namespace browser
