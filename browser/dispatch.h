// The automation object of a pane's web control: what a new-window handler hands over.
#pragma once

#include <memory>

namespace browser {

class WebControl;

// Safe to keep after the pane is gone: it holds its control weakly, and a call then throws
// tk::Error.
class Dispatch {
public:
    explicit Dispatch(std::weak_ptr<WebControl> control) : control_(std::move(control)) {}

    // The automation property Visible; a pane told false shows nothing of its own.
    void SetVisible(bool visible);
    // The pane's control; throws tk::Error when the pane is gone.
    WebControl& Control() const;

private:
    std::weak_ptr<WebControl> control_;
};

using DispatchPtr = std::shared_ptr<Dispatch>;

}  // namespace browser
