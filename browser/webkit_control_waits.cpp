// The members of WebKitControl for a load that waits: the sign-in sheet that holds the
// no-answer limit (silence_watch.h), and the question before a failed form is sent again.
#include <utility>

#include "browser/load_order.h"
#include "browser/sign_in_sheet.h"
#include "browser/webkit_control.h"
#include "toolkit/error_boundary.h"

namespace browser {

// The server answered 401 or 407: while the engine's sheet waits for the user there is no
// limit. The sheet goes once the user signed in or cancelled, and the request sent then waits
// for its answer as any other; so does one whose sign-in the engine called off.
gboolean WebKitControl::Authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request,
                                     WebKitControl* self) {
    LoadOrder::Settled(view);  // the server has seen the request
    if (self->silence_.Waiting()) {
        self->silence_.Stop();
        self->signInHolds_ = true;
        // Tied to the view, which the request may outlive; the view finds its control.
        g_signal_connect_object(request, "cancelled",
                                G_CALLBACK(tk::Guarded<&AuthenticationCancelled>), view,
                                GConnectFlags(0));
        g_idle_add(tk::Guarded<&WatchSignInSheet, G_SOURCE_REMOVE>, g_object_ref(view));
    }
    return FALSE;  // the engine's default: its sign-in sheet in the view
}

// The engine's sheet is up by now, put there after the view's `authenticate` handlers.
gboolean WebKitControl::WatchSignInSheet(gpointer data) {
    auto* view = static_cast<WebKitWebView*>(data);
    if (WebKitControl* self = Of(view)) {
        if (GtkWidget* sheet = SignInSheetOf(view))
            g_signal_connect_object(sheet, "destroy", G_CALLBACK(tk::Guarded<&SignInSheetGone>),
                                    view, GConnectFlags(0));
        else
            self->SignInAnswered();  // no sheet to wait for
    }
    g_object_unref(view);
    return G_SOURCE_REMOVE;
}

void WebKitControl::SignInSheetGone(GtkWidget*, WebKitWebView* view) {
    if (WebKitControl* self = Of(view))
        self->SignInAnswered();
}

void WebKitControl::AuthenticationCancelled(WebKitAuthenticationRequest*, WebKitWebView* view) {
    if (WebKitControl* self = Of(view))
        self->SignInAnswered();
}

void WebKitControl::SignInAnswered() {
    if (std::exchange(signInHolds_, false) && webkit_web_view_is_loading(view_))
        silence_.Wait();
}

bool WebKitControl::AskedToResubmit(WebKitNavigationAction* action, const std::string& url) {
    if (failedForm_.empty() || url != failedFormAddress_ ||
        webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
        return false;
    if (!resubmit_ || resubmit_->Answered()) {
        resubmit_ = AskToResubmit(Window(), [this, url, body = failedForm_] {
            Navigate(url, body, {});  // the held request carries its own headers
        });
    }
    return true;
}

}  // namespace browser
