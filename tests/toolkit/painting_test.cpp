// What the controls paint, read back from the screen: pictures at their own size and clipped,
// labels over what lies beneath, the panels' face and bevel; JPEG decoding and the font mapping.
#include <hb.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support.h"
#include "text.h"
#include "toolkit/image.h"
#include "toolkit/picture.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"

namespace tk::test {
namespace {

constexpr unsigned kRed = 0xE00000;
constexpr unsigned kBlue = 0x0000E0;

// Colours through JPEG come back close, not exact.
bool Near(unsigned a, unsigned b, int tolerance = 12) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int da = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (da > tolerance || da < -tolerance)
            return false;
    }
    return true;
}

bool IsDark(unsigned rgb) {
    return ((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128;
}

class PaintingTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        form_ = new TForm(app_.get());
        form_->SetBorderStyle(TBorderStyle::bsNone);
        form_->SetClientSize(400, 200);
        form_->SetColor(0x00FF00);
    }

    void ShowAndLocate() {
        form_->Show();
        ASSERT_TRUE(RunUntil([this] { return IsMapped(form_->Widget()); }));
        Settle(150);
        gdk_window_get_origin(gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(form_->Widget()))),
                              &x_, &y_);
    }

    unsigned Pixel(int x, int y) { return ScreenPixel(x_ + x, y_ + y); }

    // Pixels of the rectangle that are dark, as text is.
    int DarkPixels(TRect rect) {
        int dark = 0;
        for (int y = rect.top; y < rect.top + rect.height; ++y)
            for (int x = rect.left; x < rect.left + rect.width; ++x)
                dark += IsDark(Pixel(x, y));
        return dark;
    }

    TImage* Image(TRect place, const std::vector<unsigned char>& jpeg, TWinControl* parent) {
        auto* image = new TImage(form_);
        image->SetBounds(place.left, place.top, place.width, place.height);
        image->Picture().LoadFromJpeg(jpeg);
        image->SetParent(parent);
        return image;
    }

    TForm* form_ = nullptr;
    int x_ = 0;
    int y_ = 0;
};

TEST_F(PaintingTest, APictureIsDrawnAtItsOwnSizeAtTheTopLeftAndClipped) {
    std::vector<unsigned char> red = SolidJpeg(30, 20, kRed);
    Image({10, 10, 60, 40}, red, form_);   // larger than its picture
    Image({100, 10, 20, 10}, red, form_);  // smaller than its picture
    ShowAndLocate();
    EXPECT_TRUE(Near(Pixel(10, 10), kRed));
    EXPECT_TRUE(Near(Pixel(39, 29), kRed));
    EXPECT_EQ(Pixel(45, 15), 0x00FF00u);  // beyond the picture: what lies beneath
    EXPECT_EQ(Pixel(15, 35), 0x00FF00u);
    EXPECT_TRUE(Near(Pixel(119, 19), kRed));
    EXPECT_EQ(Pixel(125, 15), 0x00FF00u);  // the picture is cut at the control's edge
    EXPECT_EQ(Pixel(110, 25), 0x00FF00u);
}

TEST_F(PaintingTest, LaterGraphicControlsPaintOverEarlierOnesAndHiddenOnesNotAtAll) {
    Image({10, 10, 30, 20}, SolidJpeg(30, 20, kRed), form_);
    TImage* blue = Image({20, 10, 30, 20}, SolidJpeg(30, 20, kBlue), form_);
    ShowAndLocate();
    EXPECT_TRUE(Near(Pixel(25, 15), kBlue));
    blue->Hide();
    Settle();
    EXPECT_TRUE(Near(Pixel(25, 15), kRed));
    EXPECT_EQ(Pixel(45, 15), 0x00FF00u);
}

TEST_F(PaintingTest, AutoSizeWithoutAlignmentTakesThePicturesSize) {
    auto* image = new TImage(form_);
    image->SetBounds(0, 0, 5, 5);
    image->Picture().LoadFromJpeg(SolidJpeg(42, 23, kRed));
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 42);
    EXPECT_EQ(image->Height(), 23);
    auto* aligned = new TImage(form_);
    aligned->SetParent(form_);
    aligned->SetAlign(TAlign::alClient);
    aligned->Picture().LoadFromJpeg(SolidJpeg(42, 23, kRed));
    aligned->SetAutoSize(true);
    EXPECT_EQ(aligned->Width(), 400);
    EXPECT_EQ(aligned->Height(), 200);
}

TEST_F(PaintingTest, ALabelIsTransparentCutAtItsEdgesAndRepaintsWhatLiesBeneath) {
    Image({0, 0, 400, 200}, SolidJpeg(400, 200, kBlue), form_);
    auto* label = new TLabel(form_);
    label->SetBounds(10, 10, 30, 13);
    label->SetParent(form_);
    label->SetCaption("WWWWWWWWWWWW");
    ShowAndLocate();
    int inside = DarkPixels({10, 10, 30, 13});
    EXPECT_GT(inside, 20);
    // Cut at the right edge: nothing of the text beyond it.
    EXPECT_EQ(DarkPixels({40, 8, 40, 17}), 0);
    // Transparent: around the glyphs the picture shows.
    EXPECT_TRUE(Near(Pixel(10, 22), kBlue, 40));
    // A shorter caption: the picture is painted again beneath it.
    label->SetCaption("i");
    Settle();
    EXPECT_LT(DarkPixels({10, 10, 30, 13}), inside / 4);
    EXPECT_TRUE(Near(Pixel(30, 16), kBlue));
    label->SetCaption("");
    Settle();
    EXPECT_EQ(DarkPixels({10, 10, 30, 13}), 0);
}

TEST_F(PaintingTest, ChineseTextRendersWithoutMissingGlyphsWithinTheLinesHeight) {
    auto* label = new TLabel(form_);
    label->SetBounds(10, 10, 200, 13);
    label->SetParent(form_);
    label->SetCaption("个人信息 Tandrel网络：");
    auto* below = new TLabel(form_);  // the same text, not cut: nothing of it below 13 pixels
    below->SetBounds(10, 40, 200, 30);
    below->SetParent(form_);
    below->SetCaption(label->Caption());
    ShowAndLocate();
    EXPECT_GT(DarkPixels({10, 10, 60, 13}), 40);
    EXPECT_EQ(DarkPixels({10, 40 + 13, 200, 17}), 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = detail::NewTextLayout(cr, label->Caption(), label->Font());
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// The families the layout of `text` in `font` draws with, run by run.
std::vector<std::string> RunFamilies(const std::string& text, const TFont& font) {
    PangoLayout* layout = detail::NewTextLayout(nullptr, text, font);
    std::vector<std::string> families;
    for (GSList* run = pango_layout_get_line_readonly(layout, 0)->runs; run; run = run->next) {
        PangoFontDescription* description =
            pango_font_describe(static_cast<PangoGlyphItem*>(run->data)->item->analysis.font);
        families.push_back(pango_font_description_get_family(description));
        pango_font_description_free(description);
    }
    g_object_unref(layout);
    return families;
}

// The toolkit's faces are its own: the same families and line heights whatever else the machine
// has installed or prefers (the CTest variant "other_fonts" runs this with other faces preferred).
TEST(FontMapping, ClassicFacesMapToTheToolkitsOwnFacesAtTheSamePixelHeight) {
    struct Case {
        TFont font;
        const char* latin;    // the family of Latin text
        const char* chinese;  // and of Chinese text
        int textHeight;       // of one line: hinted ascent and descent, room for accents included
    };
    const Case cases[] = {
        {TFont{"MS Sans Serif", -11, clWindowText}, "DejaVu Sans", "Noto Sans CJK SC", 14},
        {TFont{"Tahoma", -11, clWindowText}, "DejaVu Sans", "Noto Sans CJK SC", 14},
        {TFont{"Courier New", -11, clWindowText}, "DejaVu Sans Mono", "Noto Sans Mono CJK SC", 14},
        {TFont{"Times New Roman", -11, clWindowText}, "DejaVu Serif", "Noto Serif CJK SC", 14},
        {TFont{"MS Sans Serif", -16, clWindowText}, "DejaVu Sans", "Noto Sans CJK SC", 19},
        {TFont{"MS Sans Serif", 13, clWindowText}, "DejaVu Sans", "Noto Sans CJK SC", 14},  // cell
    };
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
    cairo_t* cr = cairo_create(surface);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.name + " " + std::to_string(c.font.height));
        EXPECT_EQ(RunFamilies("gjpqy Wg", c.font), std::vector<std::string>{c.latin});
        EXPECT_EQ(RunFamilies("个人信息", c.font), std::vector<std::string>{c.chinese});
        EXPECT_EQ(detail::TextHeight(cr, c.font), c.textHeight);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// The CJK faces hold the forms of several regions and take them by the text's language: laid out
// as Simplified Chinese, whatever the process's locale, the full-width colon and exclamation mark
// are the Simplified Chinese face's own (low, at the left), not the Japanese or Taiwanese ones
// (centred).
TEST(FontMapping, ChineseTextTakesTheSimplifiedChineseFormsWhateverTheLocale) {
    PangoLayout* layout =
        detail::NewTextLayout(nullptr, "网络：！", TFont{"MS Sans Serif", -11, clWindowText});
    GSList* runs = pango_layout_get_line_readonly(layout, 0)->runs;
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->next, nullptr);
    auto* run = static_cast<PangoGlyphItem*>(runs->data);
    EXPECT_STREQ(pango_language_to_string(run->item->analysis.language), "zh-cn");
    PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
    EXPECT_STREQ(pango_font_description_get_family(description), "Noto Sans CJK SC");
    pango_font_description_free(description);
    hb_font_t* face = pango_font_get_hb_font(run->item->analysis.font);
    ASSERT_EQ(run->glyphs->num_glyphs, 4);
    const hb_codepoint_t marks[] = {0xFF1A, 0xFF01};  // ： ！
    for (int i = 0; i < 2; ++i) {
        hb_codepoint_t own = 0;
        ASSERT_TRUE(hb_font_get_nominal_glyph(face, marks[i], &own));
        EXPECT_EQ(run->glyphs->glyphs[2 + i].glyph, own) << "U+" << std::hex << marks[i];
    }
    g_object_unref(layout);
}

// The rows of a picture that hold ink: any pixel other than the background.
std::vector<int> InkRows(const std::function<unsigned(int, int)>& pixel, int width, int height,
                         unsigned background) {
    std::vector<int> rows;
    for (int y = 0; y < height; ++y) {
        bool ink = false;
        for (int x = 0; x < width && !ink; ++x)
            ink = pixel(x, y) != background;
        if (ink)
            rows.push_back(y);
    }
    return rows;
}

// A line of the client's kind (an address, Latin descenders, Chinese) keeps within a label of
// one line's height: drawn free on a tall picture, all its ink lies within the 13 rows the
// label has, and the label shows the same rows.
TEST_F(PaintingTest, NothingOfALineIsCutAtTheBottomOfAThirteenPixelLabel) {
    const std::string text = "http://localhost:8611/ gjpqy 个人信息";
    const TFont fonts[] = {
        {"MS Sans Serif", -11, clWindowText},
        {"Courier New", -11, clWindowText},
        {"Times New Roman", -11, clWindowText},
    };
    constexpr int kLabelHeight = 13;
    constexpr int kTop = 20;  // where the free line starts on its picture
    std::vector<TLabel*> labels;
    for (const TFont& font : fonts) {
        auto* label = new TLabel(form_);
        label->SetBounds(10, 10 + 30 * int(labels.size()), 380, kLabelHeight);
        label->SetFont(font);
        label->SetCaption(text);
        label->SetParent(form_);
        labels.push_back(label);
    }
    ShowAndLocate();
    for (size_t i = 0; i < labels.size(); ++i) {
        const TFont& font = fonts[i];
        SCOPED_TRACE(font.name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 380, 60);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        detail::DrawTextLine(cr, 0, kTop, text, font);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::vector<int> free = InkRows(
            [&](int x, int y) {
                return *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFFu;
            },
            380, 60, 0xFFFFFFu);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        ASSERT_FALSE(free.empty());
        EXPECT_GE(free.front(), kTop) << "ink above the line";
        EXPECT_LT(free.back(), kTop + kLabelHeight) << "ink below the line";
        for (int& row : free)
            row -= kTop;
        const int top = 10 + 30 * int(i);
        EXPECT_EQ(InkRows([&](int x, int y) { return Pixel(10 + x, top + y); }, 380, kLabelHeight,
                          0x00FF00u),
                  free);
    }
}

TEST_F(PaintingTest, APanelHasTheButtonFaceARaisedBevelAndItsCaptionInTheMiddle) {
    auto* panel = new TPanel(form_);
    panel->SetBounds(20, 20, 120, 60);
    panel->SetCaption("Panel1");
    panel->SetParent(form_);
    ShowAndLocate();
    EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu);    // top left: highlight
    EXPECT_EQ(Pixel(80, 20), 0xFFFFFFu);    // top edge
    EXPECT_EQ(Pixel(20, 50), 0xFFFFFFu);    // left edge
    EXPECT_EQ(Pixel(139, 50), 0xA0A0A0u);   // right edge: shadow
    EXPECT_EQ(Pixel(80, 79), 0xA0A0A0u);    // bottom edge
    EXPECT_EQ(Pixel(22, 22), 0xF0F0F0u);    // face
    EXPECT_EQ(Pixel(137, 77), 0xF0F0F0u);
    EXPECT_GT(DarkPixels({60, 40, 40, 20}), 10);  // the caption, centred
    EXPECT_EQ(DarkPixels({22, 22, 30, 15}), 0);
    EXPECT_EQ(Pixel(141, 50), 0x00FF00u);   // outside: the form
}

TEST(Picture, DecodesJpegAndRejectsWhatIsNot) {
    std::vector<unsigned char> jpeg = SolidJpeg(17, 9, kRed);
    TPicture picture;
    picture.LoadFromJpeg(jpeg);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 17);
    EXPECT_EQ(picture.Height(), 9);

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> truncated(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    std::vector<unsigned char> garbage(jpeg.size(), 0x41);
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Case cases[] = {
        {"empty", {}}, {"truncated", truncated}, {"not an image", garbage}, {"a PNG", png}};
    for (const Case& c : cases) {
        TPicture bad;
        EXPECT_THROW(bad.LoadFromJpeg(c.bytes), Error) << c.what;
        EXPECT_TRUE(bad.Empty()) << c.what;
    }
    // A failed load keeps the picture that was there.
    EXPECT_THROW(picture.LoadFromJpeg(truncated), Error);
    EXPECT_EQ(picture.Width(), 17);
}

// Scaled as a whole (a font resolution other than 96 draws the forms under a cairo scale),
// the same line keeps within the 13 rows of its label, and above one pixel to a unit within
// the unit below them that the label paints too: none of its ink is cut.
TEST(TextLine, KeepsWithinItsLabelsRowsAtEveryScale) {
    const std::string text = "Tandrel--资源平台[ http://localhost:8611/ gjpqy 个人信息 ]";
    const TFont fonts[] = {
        {"MS Sans Serif", -11, clWindowText},
        {"Courier New", -11, clWindowText},
        {"Times New Roman", -11, clWindowText},
    };
    constexpr int kLabelHeight = 13;
    constexpr int kTop = 20;
    for (const double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        for (const TFont& font : fonts) {
            SCOPED_TRACE(font.name + " at " + std::to_string(scale));
            const int width = int(400 * scale), height = int(60 * scale);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_scale(cr, scale, scale);
            cairo_set_source_rgb(cr, 0, 0, 0);
            detail::DrawTextLine(cr, 0, kTop, text, font);
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            const std::vector<int> rows = InkRows(
                [&](int x, int y) {
                    return *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) &
                           0xFFFFFFu;
                },
                width, height, 0xFFFFFFu);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            ASSERT_FALSE(rows.empty());
            EXPECT_GE(rows.front(), int(std::floor(kTop * scale))) << "ink above the line";
            const int overhang = scale > 1 ? 1 : 0;
            EXPECT_LT(rows.back(), int(std::ceil((kTop + kLabelHeight + overhang) * scale)))
                << "ink below the line";
        }
    }
}

// The variant a picture is drawn from follows the device pixels to a unit: the target's
// device scale (GDK's window scale) times the drawing's own scale.
TEST(Picture, IsDrawnFromItsDoubleWhereAUnitHasMoreThanOneDevicePixel) {
    TPicture picture;
    picture.LoadFromJpeg(SolidJpeg(10, 10, kRed));
    picture.LoadDoubleFromJpeg(SolidJpeg(20, 20, kBlue));
    TPicture single;
    single.LoadFromJpeg(SolidJpeg(10, 10, kRed));
    struct Case {
        const TPicture* picture;
        double deviceScale, drawingScale;
        unsigned expected;
    };
    const Case cases[] = {
        // picture   device drawing  colour
        {&picture, 1, 1, kRed},   {&picture, 2, 1, kBlue},  {&picture, 3, 1, kBlue},
        {&picture, 1, 1.5, kBlue}, {&picture, 2, 0.75, kBlue}, {&picture, 1, 0.5, kRed},
        {&single, 2, 1, kRed},    {&single, 1, 1.5, kRed},
    };
    for (const Case& c : cases) {
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 60, 60);
        cairo_surface_set_device_scale(target, c.deviceScale, c.deviceScale);
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, c.drawingScale, c.drawingScale);
        c.picture->Draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        // The middle of the picture, in the target's pixels.
        const int middle = int(5 * c.deviceScale * c.drawingScale);
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(target) +
            std::size_t(middle) * cairo_image_surface_get_stride(target));
        EXPECT_TRUE(Near(row[middle] & 0xFFFFFF, c.expected))
            << "device scale " << c.deviceScale << ", drawing scale " << c.drawingScale;
        cairo_surface_destroy(target);
    }
    TPicture wrong;
    wrong.LoadFromJpeg(SolidJpeg(10, 10, kRed));
    EXPECT_THROW(wrong.LoadDoubleFromJpeg(SolidJpeg(20, 19, kBlue)), Error);
    EXPECT_EQ(wrong.DoubleSurface(), nullptr);
    std::vector<unsigned char> cut = SolidJpeg(20, 20, kBlue);
    EXPECT_THROW(wrong.LoadDoubleFromJpeg(std::span(cut).first(20)), Error) << "a cut header";
    // The double is decoded when first drawn: one whose data is cut short past its header is
    // taken, and the picture itself is drawn in its place.
    for (std::size_t i = 0; i + 1 < cut.size(); ++i) {
        if (cut[i] == 0xFF && cut[i + 1] == 0xDA) {  // start of scan: the header ends with it
            cut.resize(i + 2 + (cut[i + 2] << 8 | cut[i + 3]) + 2);
            break;
        }
    }
    wrong.LoadDoubleFromJpeg(cut);
    EXPECT_EQ(wrong.DoubleSurface(), nullptr);
    // Loading the picture itself again forgets its double.
    picture.LoadFromJpeg(SolidJpeg(10, 10, kRed));
    EXPECT_EQ(picture.DoubleSurface(), nullptr);
}

}  // namespace
}  // namespace tk::test
