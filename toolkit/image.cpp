// TImage: the picture at its own size at the top left; auto-size follows the picture.
#include "image.h"

#include <cairo.h>

#include "form_description.h"

namespace tk {

void TImage::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    if (autoSize_ && Align() == TAlign::alNone && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void TImage::Paint(cairo_t* cr) {
    picture_.Draw(cr);
}

void TImage::ApplySettings(const TSettings& settings) {
    TGraphicControl::ApplySettings(settings);
    if (!settings.picture.empty()) {
        picture_.LoadFromJpeg(settings.picture);
        if (!settings.picture2x.empty())
            picture_.LoadDoubleFromJpeg(settings.picture2x);
        Invalidate();
    }
    SetTransparent(settings.transparent);
    SetAutoSize(settings.autoSize);
}

}  // namespace tk
