// TImage: a graphic control that draws its picture at its own size at the top left, clipped;
// from the picture's double variant where the screen has more than one pixel to a unit.
#pragma once

#include "control.h"
#include "picture.h"

namespace tk {

class TImage : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

    TPicture& Picture() { return picture_; }
    // Without alignment, auto-size makes the control as large as its picture.
    void SetAutoSize(bool autoSize);
    // With nothing transparent in a JPEG picture, this is kept but changes nothing.
    void SetTransparent(bool transparent) { transparent_ = transparent; }

    void Paint(cairo_t* cr) override;
    void ApplySettings(const TSettings& settings) override;

private:
    TPicture picture_;
    bool autoSize_ = false;
    bool transparent_ = false;
};

}  // namespace tk
