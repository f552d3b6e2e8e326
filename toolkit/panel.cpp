// TPanel: the button face, a raised bevel of one pixel and the caption at the centre.
#include "panel.h"

#include <pango/pangocairo.h>

#include "form_description.h"
#include "text.h"

namespace tk {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

void TPanel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Invalidate();
}

TRect TPanel::ClientRect() const {
    TRect client{1, 1, Width() - 2, Height() - 2};
    if (client.width < 0)
        client.width = 0;
    if (client.height < 0)
        client.height = 0;
    return client;
}

void TPanel::ApplySettings(const TSettings& settings) {
    TWinControl::ApplySettings(settings);
    if (settings.caption)
        SetCaption(settings.caption);
}

void TPanel::PaintBackground(cairo_t* cr) {
    TWinControl::PaintBackground(cr);
    int width = Width();
    int height = Height();
    if (width <= 0 || height <= 0)
        return;
    // Raised: light on the top and left edges, shadow on the bottom and right edges.
    detail::SetSourceColor(cr, clBtnHighlight);
    cairo_rectangle(cr, 0, 0, width, 1);
    cairo_rectangle(cr, 0, 0, 1, height);
    cairo_fill(cr);
    detail::SetSourceColor(cr, clBtnShadow);
    cairo_rectangle(cr, 0, height - 1, width, 1);
    cairo_rectangle(cr, width - 1, 0, 1, height);
    cairo_fill(cr);
    if (caption_.empty())
        return;
    TFont font;
    PangoLayout* layout = detail::NewTextLayout(cr, caption_, font);
    int textWidth = 0;
    pango_layout_get_pixel_size(layout, &textWidth, nullptr);
    g_object_unref(layout);
    detail::SetSourceColor(cr, clWindowText);
    detail::DrawTextLine(cr, (width - textWidth) / 2, (height - detail::TextHeight(cr, font)) / 2,
                         caption_, font);
}

}  // namespace tk
