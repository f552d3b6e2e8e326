// A window of the program's own (a file dialog, say) made modal over the application's forms.
#pragma once

typedef struct _GtkWindow GtkWindow;
typedef struct _GdkWindow GdkWindow;

namespace tk {

// While it lives, the application's other windows are disabled as under a message box: their
// input reaches neither the message event nor the windows. The window is realised if needed.
// Scopes nest; each gives back the one it replaced.
class ModalWindowScope {
public:
    explicit ModalWindowScope(GtkWindow* window);
    ~ModalWindowScope();
    ModalWindowScope(const ModalWindowScope&) = delete;
    ModalWindowScope& operator=(const ModalWindowScope&) = delete;

private:
    GdkWindow* outer_;
};

}  // namespace tk
