// Shared drawing helpers of the skin generator: pictures, boxes, colours, gradients, text.
#include "draw.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace skin {

namespace {

// Draws the skin generator's pictures with cairo and lays out their text with pango. Text goes
// through one shared font map, built on first use from nothing but the files of this family, and
// each measurement or drawing makes a short-lived TextLayout from it. Text is placed by its ink,
// the pixels really covered, rather than by the layout box. Shapes are added as paths first, then
// a colour or gradient is set and filled. Failures to set up fonts or a surface are thrown as
// std::runtime_error.
constexpr const char* kFontFamily = "Noto Sans CJK SC";

// The files that hold kFontFamily, found through the system's fontconfig. Only their faces go
// into the generator's own font configuration, so no user or system rule (aliases, hinting,
// rejected fonts, a different default) can change what gets drawn.
std::vector<std::string> FindFontFiles() {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFontFamily));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    // The null configuration means fontconfig's current one. Only the file property is asked for,
    // as nothing else of a match is used.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::vector<std::string> files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to the font set, so it is copied before the set is destroyed
            // below.
            std::string path = reinterpret_cast<const char*>(file);
            bool known = false;
            // A collection file holds several faces and can turn up more than once; each path is
            // kept a single time.
            for (const std::string& f : files) {
                known = known || f == path;
            }
            if (!known) {
                files.push_back(path);
            }
        }
    }
    if (fonts) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (files.empty()) {
        throw std::runtime_error(std::string("font \"") + kFontFamily +
                                 "\" not found (Debian package fonts-noto-cjk)");
    }
    return files;
}

// FreeType's own hinter for this CFF font only hints vertically, which leaves the vertical
// strokes of small CJK text smeared over two pixels; the auto-hinter snaps them as well when
// asked for full hinting (TextStyle::snapStems).
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="font"><edit name="autohint" mode="assign"><bool>true</bool></edit></match>
</fontconfig>)";

// Builds a configuration from the rules and font files alone, then hands it to a new map. Any step
// that fails throws, so a map that is returned has every font file loaded.
PangoFontMap* CreateFontMap() {
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontRules),
                                        FcTrue)) {
        throw std::runtime_error("cannot set up the font configuration");
    }
    for (const std::string& file : FindFontFiles()) {
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
            throw std::runtime_error("cannot load font file " + file);
        }
    }
    // The FreeType kind is asked for by name because only a fontconfig-based map accepts the
    // configuration set below. Pango returns null when it was built without it.
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map) {
        throw std::runtime_error("pango has no FreeType font map");
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    // The map holds its own reference to the configuration, so this gives up only the local one.
    FcConfigDestroy(config);
    return map;
}

PangoFontMap* FontMap() {
    // Created once, by the first text laid out, and kept until the program ends. If creation
    // throws, the static stays uninitialised and the next call tries again.
    static PangoFontMap* map = CreateFontMap();
    return map;
}

// Grey anti-aliasing (a JPEG has no use for subpixel colour fringes) and the hinting the
// style asks for; with full hinting the advances are hinted too, so glyphs stay evenly spaced.
cairo_font_options_t* FontOptions(bool snapStems) {
    // The caller owns the returned options and must destroy them.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    if (snapStems) {
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    } else {
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    }
    return o;
}

// A one-line layout of text in the generator's font, bound to cr's transformation.
class TextLayout {
public:
    TextLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
        context_ = pango_font_map_create_context(FontMap());
        cairo_font_options_t* options = FontOptions(style.snapStems);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context_, 96.0);
        pango_context_set_round_glyph_positions(context_, TRUE);
        // The language picks the Simplified Chinese glyph forms; left to the locale it would
        // change with the environment.
        pango_context_set_language(context_, pango_language_from_string("zh-cn"));
        // Takes over cr's transformation, so hinting and measuring match the scale the text is
        // drawn at. It comes before the layout is made, which then starts from a finished context.
        pango_cairo_update_context(cr, context_);

        layout_ = pango_layout_new(context_);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, kFontFamily);
        pango_font_description_set_weight(font,
                                          style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        // An absolute size is in drawing units, not points, so the resolution set above does not
        // alter it. Pango counts in 1/1024 units: a pixelSize of 12 is passed as 12288.
        pango_font_description_set_absolute_size(font, style.pixelSize * PANGO_SCALE);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout_, text.c_str(), -1);
    }
    ~TextLayout() {
        g_object_unref(layout_);
        g_object_unref(context_);
    }
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    PangoLayout* Get() const { return layout_; }

    // The ink box relative to the layout's top left corner, in cr's units. Its x and y are usually
    // not zero, so the drawing functions subtract them.
    InkExtents Ink() const {
        PangoRectangle ink;
        pango_layout_get_extents(layout_, &ink, nullptr);
        return {double(ink.x) / PANGO_SCALE, double(ink.y) / PANGO_SCALE,
                double(ink.width) / PANGO_SCALE, double(ink.height) / PANGO_SCALE};
    }

    double Baseline() const { return double(pango_layout_get_baseline(layout_)) / PANGO_SCALE; }

private:
    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
};

}  // namespace

// Goes from a at t = 0 to b at t = 1: 0.2 and 0.6 with t = 0.25 give 0.3. t is not clamped, so
// values outside that range go beyond both colours.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Width and height are in drawing units: 100 by 40 at scale 2 makes a surface of 200 by 80 pixels.
// The context is scaled to match, so callers draw in units whatever the scale.
Picture::Picture(int width, int height, int scale)
    : width_(width * scale),
      height_(height * scale),
      scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_)),
      cr_(cairo_create(surface_.get())) {
    // Cairo does not return null on failure but an object in an error state, so both are asked for
    // their status.
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a drawing surface");
    }
    cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_GOOD);
    cairo_scale(cr_.get(), scale, scale);
    // A new surface of this format starts black; this paints it white. A box names its last column
    // and row, hence the - 1.
    FillBox(cr_.get(), {0, 0, width - 1, height - 1}, Hex(0xffffff));
}

void SetColour(cairo_t* cr, Rgb colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

static void AddStops(cairo_pattern_t* pattern, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.colour.r, s.colour.g, s.colour.b,
                                          s.alpha);
    }
}

void SetLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                       std::initializer_list<Stop> stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStops(pattern, stops);
    cairo_set_source(cr, pattern);
    // The context keeps its own reference to the pattern, so it stays the source after this.
    cairo_pattern_destroy(pattern);
}

void SetRadialGradient(cairo_t* cr, double cx, double cy, double radius,
                       std::initializer_list<Stop> stops) {
    // The inner circle has radius 0, so offset 0 is the centre and offset 1 the circle at the
    // given radius.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    AddStops(pattern, stops);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void AddBoxPath(cairo_t* cr, Box box) {
    cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
}

void AddRoundedRectPath(cairo_t* cr, double x, double y, double width, double height,
                        double radius) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 20 by
    // 10 box with radius 8 gets 5.
    const double r = std::min(radius, std::min(width, height) / 2);
    // Starts afresh, as cairo_arc would otherwise draw a line from the current point to the first
    // corner. Between the four arcs that same line forms the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + width - r, y + height - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + height - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void AddRoundedBoxPath(cairo_t* cr, Box box, double radius) {
    AddRoundedRectPath(cr, box.left, box.top, box.Width(), box.Height(), radius);
}

void FillBox(cairo_t* cr, Box box, Rgb colour) {
    AddBoxPath(cr, box);
    SetColour(cr, colour);
    cairo_fill(cr);
}

void FillBoxVertically(cairo_t* cr, Box box, std::initializer_list<Stop> stops) {
    AddBoxPath(cr, box);
    // The last row is part of the box, so the gradient ends one unit past it: rows 10 to 19 run
    // from 10 to 20.
    SetLinearGradient(cr, 0, box.top, 0, box.bottom + 1, stops);
    cairo_fill(cr);
}

void FillRow(cairo_t* cr, int y, int left, int right, Rgb colour) {
    // Both ends are included, and equal top and bottom make a box one unit high.
    FillBox(cr, {left, y, right, y}, colour);
}

void FillColumn(cairo_t* cr, int x, int top, int bottom, Rgb colour) {
    FillBox(cr, {x, top, x, bottom}, colour);
}

InkExtents MeasureText(cairo_t* cr, const std::string& text, const TextStyle& style) {
    return TextLayout(cr, text, style).Ink();
}

void DrawText(cairo_t* cr, const std::string& text, const TextStyle& style, double inkLeft,
              double inkTop) {
    TextLayout layout(cr, text, style);
    const InkExtents ink = layout.Ink();
    cairo_save(cr);
    // Moves the layout's origin so that the ink lands at the wanted place, rounded to whole units.
    // With inkLeft 20 and ink.x 1.25 the origin goes from 18.75 to 19 and the ink starts at 20.25.
    cairo_move_to(cr, std::round(inkLeft - ink.x), std::round(inkTop - ink.y));
    SetColour(cr, style.colour);
    pango_cairo_show_layout(cr, layout.Get());
    cairo_restore(cr);
}

void DrawTextOnBaseline(cairo_t* cr, const std::string& text, const TextStyle& style,
                        double inkLeft, double baseline) {
    TextLayout layout(cr, text, style);
    const InkExtents ink = layout.Ink();
    cairo_save(cr);
    // Pango draws from the top of the layout, so its baseline offset is subtracted after rounding.
    // A baseline of 30.4 with an offset of 14.25 puts the top at 15.75 and the baseline exactly on
    // 30.
    cairo_move_to(cr, std::round(inkLeft - ink.x), std::round(baseline) - layout.Baseline());
    SetColour(cr, style.colour);
    pango_cairo_show_layout(cr, layout.Get());
    cairo_restore(cr);
}

void DrawTextCentred(cairo_t* cr, const std::string& text, const TextStyle& style, double centreX,
                     double centreY) {
    const InkExtents ink = MeasureText(cr, text, style);
    // Centres the ink, not the line box: ink 31 wide around 100 starts at 84.5, before DrawText's
    // rounding.
    DrawText(cr, text, style, centreX - ink.width / 2, centreY - ink.height / 2);
}

// Tries sizes from 48 downwards and returns the first that fits, so 48 is the result even where a
// larger size would fit too. The smallest size tried is 4.25; if that is still too wide, it
// throws. The style is a copy, so the caller's size is untouched.
double PixelSizeForInkWidth(cairo_t* cr, const std::string& text, TextStyle style,
                            double inkWidth) {
    // Glyph positions are rounded to whole pixels, so the width grows in steps; the largest
    // quarter-pixel size that fits is the one wanted.
    for (style.pixelSize = 48; style.pixelSize > 4; style.pixelSize -= 0.25) {
        if (MeasureText(cr, text, style).width <= inkWidth) {
            return style.pixelSize;
        }
    }
    throw std::runtime_error("text \"" + text + "\" cannot be made narrow enough");
}

}  // namespace skin
