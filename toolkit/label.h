// TLabel: one line of text drawn from the top left over what lies beneath, clipped at its edges.
#pragma once

#include <string>

#include "control.h"

namespace tk {

class TLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

    const std::string& Caption() const { return caption_; }
    // Repaints what lies beneath before the new text; the same text changes nothing.
    void SetCaption(std::string caption);
    const TFont& Font() const { return font_; }
    void SetFont(TFont font);
    void SetTransparent(bool transparent);

    void Paint(cairo_t* cr) override;
    // Above one pixel to a unit, descenders drawn at the finer grid reach a little below the
    // line that hinting keeps them in at one pixel: a unit below the label is its own.
    int PaintOverhang() const override;
    void ApplySettings(const TSettings& settings) override;

private:
    std::string caption_;
    TFont font_;
    bool transparent_ = true;
};

}  // namespace tk
