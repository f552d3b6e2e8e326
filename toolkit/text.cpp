// Font mapping and one-line text layouts shared by labels, panels and the hint window.
#include "text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <cmath>
#include <future>
#include <string>
#include <string_view>

namespace tk::detail {

namespace {

// The toolkit's own faces. Each has a name of its own that the toolkit's font configuration
// resolves to these families before anything else, so that text looks the same and keeps the
// same line height whatever other fonts the machine has or prefers: a Latin face, then a
// Chinese one for what the first lacks. The machine's own choice comes after them, for other
// scripts.
struct Face {
    const char* name;
    std::array<const char*, 2> families;
};
constexpr Face kSans{"Toolkit Sans", {"DejaVu Sans", "Noto Sans CJK SC"}};
constexpr Face kMonospace{"Toolkit Monospace", {"DejaVu Sans Mono", "Noto Sans Mono CJK SC"}};
constexpr Face kSerif{"Toolkit Serif", {"DejaVu Serif", "Noto Serif CJK SC"}};
constexpr std::array kFaces = {&kSans, &kMonospace, &kSerif};

// Faces of the classic desktop that Linux does not have, and what stands in for them.
struct FaceMapping {
    std::string_view classic;
    const Face* face;
};
constexpr std::array kFaceMappings = {
    FaceMapping{"MS Sans Serif", &kSans},
    FaceMapping{"MS Shell Dlg", &kSans},
    FaceMapping{"MS Shell Dlg 2", &kSans},
    FaceMapping{"Tahoma", &kSans},
    FaceMapping{"Arial", &kSans},
    FaceMapping{"Microsoft Sans Serif", &kSans},
    FaceMapping{"Courier New", &kMonospace},
    FaceMapping{"Times New Roman", &kSerif},
};

// A positive height is the cell height including internal leading, about 1.2 character heights.
constexpr double kCellToCharacterHeight = 0.84;

// The machine's configuration (FONTCONFIG_FILE, when set, names it) with rules of the toolkit's
// own at its end: a pattern that asks for a face's name gets its families first, ahead of every
// alias and preference the machine's rules have put there; and glyphs keep the hinting that
// their lines are measured with (NewTextContext), whatever the machine's rules prefer.
std::string FontRules() {
    std::string rules = "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                        "  <match target=\"font\"><edit name=\"hinting\" mode=\"assign\">"
                        "<bool>true</bool></edit><edit name=\"hintstyle\" mode=\"assign\">"
                        "<const>hintslight</const></edit></match>\n";
    for (const Face* face : kFaces) {
        rules += "  <match target=\"pattern\"><test name=\"family\"><string>";
        rules += face->name;
        rules += "</string></test><edit name=\"family\" mode=\"prepend_first\" "
                 "binding=\"strong\">";
        for (const char* family : face->families)
            rules += std::string("<string>") + family + "</string>";
        rules += "</edit></match>\n";
    }
    return rules + "</fontconfig>\n";
}

FcConfig* NewFontConfig() {
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return nullptr;
    const std::string rules = FontRules();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()),
                                        FcTrue) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

// The font map of all the toolkit's text. Without a configuration of its own (the machine's
// cannot be read) the text takes the system's fonts.
PangoFontMap* NewFontMap() {
    FcConfig* config = NewFontConfig();
    if (!config) {
        g_warning("toolkit: no font configuration of its own; text takes the system's fonts");
        return pango_cairo_font_map_new();
    }
    PangoFontMap* own = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(own), config);
    FcConfigDestroy(config);  // the map holds it
    return own;
}

// The language all the toolkit's text is laid out in, whatever the locale: the CJK faces hold the
// forms of several regions and pick them by language, so a Japanese or Taiwanese locale would
// otherwise draw the same Chinese text with other forms (a centred full-width colon).
constexpr char kTextLanguage[] = "zh-cn";

// A context on `map` for the surface of `cr`, or for no surface in particular.
// Slight hinting with hinted metrics, whatever the surface's own options say: an 11-pixel line
// of Latin with descenders and Chinese then keeps to 13 rows (Chinese takes the 11 above the
// baseline, the descenders the 2 below); without hinting the descenders reach a 14th.
PangoContext* NewTextContext(PangoFontMap* map, cairo_t* cr) {
    PangoContext* context = pango_font_map_create_context(map);
    pango_context_set_language(context, pango_language_from_string(kTextLanguage));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    if (cr)
        pango_cairo_update_context(cr, context);
    return context;
}

// The map is made once, by PrepareText's thread or else by the first text.
struct PreparedMap {
    std::future<PangoFontMap*> making;
    PangoFontMap* map = nullptr;
};

PreparedMap& Prepared() {
    static PreparedMap prepared;
    return prepared;
}

PangoFontMap* FontMap() {
    PreparedMap& prepared = Prepared();
    if (!prepared.map)
        prepared.map = prepared.making.valid() ? prepared.making.get() : NewFontMap();
    return prepared.map;
}

}  // namespace

PangoFontDescription* NewFontDescription(const TFont& font) {
    PangoFontDescription* description = pango_font_description_new();
    const char* family = font.name.c_str();
    for (const auto& mapping : kFaceMappings) {
        if (mapping.classic == font.name)
            family = mapping.face->name;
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

namespace {

PangoLayout* NewTextLayout(PangoFontMap* map, cairo_t* cr, const std::string& text,
                           const TFont& font) {
    PangoContext* context = NewTextContext(map, cr);
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);  // the layout holds it
    PangoFontDescription* description = NewFontDescription(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

PangoFontMetrics* PrimaryMetrics(PangoFontMap* map, cairo_t* cr, const TFont& font) {
    PangoContext* context = NewTextContext(map, cr);
    // Pango (1.50) gives the metrics of a scaled context divided by the scale (an 11-pixel
    // ascent is 7.33 at 1.5), while layouts keep to units; without the matrix both are units.
    pango_context_set_matrix(context, nullptr);
    PangoFontDescription* description = NewFontDescription(font);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, description, pango_language_from_string("en"));
    pango_font_description_free(description);
    g_object_unref(context);
    return metrics;
}

PangoFontMetrics* PrimaryMetrics(cairo_t* cr, const TFont& font) {
    return PrimaryMetrics(FontMap(), cr, font);
}

// A new map, with the default font's faces matched and opened, Latin and Chinese, as the first
// line of text would: what that line costs (some 20 ms with the configuration's reading).
PangoFontMap* NewFontMapWithFacesOpen() {
    PangoFontMap* map = NewFontMap();
    PangoLayout* layout = NewTextLayout(map, nullptr, "Aa 中文", TFont{});
    pango_layout_get_baseline(layout);
    g_object_unref(layout);
    pango_font_metrics_unref(PrimaryMetrics(map, nullptr, TFont{}));
    return map;
}

}  // namespace

void PrepareText() {
    PreparedMap& prepared = Prepared();
    if (!prepared.map && !prepared.making.valid())
        prepared.making = std::async(std::launch::async, NewFontMapWithFacesOpen);
}

void FinishPreparedText() {
    if (Prepared().making.valid())
        FontMap();
}

PangoLayout* NewTextLayout(cairo_t* cr, const std::string& text, const TFont& font) {
    return NewTextLayout(FontMap(), cr, text, font);
}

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
