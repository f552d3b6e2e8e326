// The automation object of a pane's web control: what a new-window handler hands over.
#pragma once

#include <memory>

namespace browser {

class WebControl;

class Dispatch {
public:
    explicit Dispatch(WebControl& control) : control_(control) {}

    // The automation property Visible; a pane told false shows nothing of its own.
    void SetVisible(bool visible);
    WebControl& Control() const { return control_; }

private:
    WebControl& control_;
};

using DispatchPtr = std::shared_ptr<Dispatch>;

}  // namespace browser
