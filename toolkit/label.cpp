// TLabel: one line of text over what lies beneath, clipped by its parent at its edges.
#include "label.h"

#include "accessible.h"
#include "form_description.h"
#include "scale.h"
#include "text.h"
#include "win_control.h"

namespace tk {

void TLabel::SetCaption(std::string caption) {
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    // The parent repaints the area, what lies beneath first, then the new text.
    Invalidate();
    // A screen reader hears the new text (a status bar's change is announced).
    detail::AccessibleNameChanged(this);
}

void TLabel::SetFont(TFont font) {
    font_ = std::move(font);
    Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Invalidate();
}

void TLabel::Paint(cairo_t* cr) {
    if (!transparent_ && Parent()) {
        detail::SetSourceColor(cr, Parent()->Color());
        cairo_rectangle(cr, 0, 0, Width(), Height());
        cairo_fill(cr);
    }
    if (caption_.empty())
        return;
    detail::SetSourceColor(cr, font_.color);
    detail::DrawTextLine(cr, 0, 0, caption_, font_);
}

int TLabel::PaintOverhang() const {
    return UnitScale() > 1.0 ? 1 : 0;
}

void TLabel::ApplySettings(const TSettings& settings) {
    TGraphicControl::ApplySettings(settings);
    if (settings.caption)
        SetCaption(settings.caption);
    if (settings.font)
        SetFont(*settings.font);
    SetTransparent(settings.transparent);
}

}  // namespace tk
