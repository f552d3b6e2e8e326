// Font mapping and one-line text layouts shared by labels, panels and the hint window.
#include "text.h"

#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <string_view>

namespace tk::detail {

namespace {

// Faces of the classic desktop that Linux does not have, and what stands in for them.
struct FaceMapping {
    std::string_view classic;
    const char* family;
};
constexpr std::array kFaceMappings = {
    FaceMapping{"MS Sans Serif", "Sans"},
    FaceMapping{"MS Shell Dlg", "Sans"},
    FaceMapping{"MS Shell Dlg 2", "Sans"},
    FaceMapping{"Tahoma", "Sans"},
    FaceMapping{"Arial", "Sans"},
    FaceMapping{"Microsoft Sans Serif", "Sans"},
    FaceMapping{"Courier New", "Monospace"},
    FaceMapping{"Times New Roman", "Serif"},
};

// A positive height is the cell height including internal leading, about 1.2 character heights.
constexpr double kCellToCharacterHeight = 0.84;

}  // namespace

PangoFontDescription* NewFontDescription(const TFont& font) {
    PangoFontDescription* description = pango_font_description_new();
    const char* family = font.name.c_str();
    for (const auto& mapping : kFaceMappings) {
        if (mapping.classic == font.name)
            family = mapping.family;
    }
    pango_font_description_set_family(description, family);
    double pixels = font.height < 0 ? -font.height : font.height * kCellToCharacterHeight;
    if (pixels <= 0)
        pixels = 11;
    pango_font_description_set_absolute_size(description, std::round(pixels * PANGO_SCALE));
    return description;
}

void SetSourceColor(cairo_t* cr, TColor color) {
    TColor rgb = ColorToRGB(color);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

PangoLayout* NewTextLayout(cairo_t* cr, const std::string& text, const TFont& font) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = NewFontDescription(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

namespace {

PangoFontMetrics* PrimaryMetrics(cairo_t* cr, const TFont& font) {
    PangoContext* context = pango_cairo_create_context(cr);
    PangoFontDescription* description = NewFontDescription(font);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, description, pango_language_from_string("en"));
    pango_font_description_free(description);
    g_object_unref(context);
    return metrics;
}

}  // namespace

int TextHeight(cairo_t* cr, const TFont& font) {
    PangoFontMetrics* metrics = PrimaryMetrics(cr, font);
    int height = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) +
                              pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    return height;
}

void DrawTextLine(cairo_t* cr, double x, double y, const std::string& text, const TFont& font) {
    PangoFontMetrics* metrics = PrimaryMetrics(cr, font);
    double ascent = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    PangoLayout* layout = NewTextLayout(cr, text, font);
    double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_move_to(cr, x, y + ascent - baseline);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

}  // namespace tk::detail
