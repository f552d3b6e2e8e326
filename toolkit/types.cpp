// The RGB values of the system colours.
#include "types.h"

namespace tk {

TColor ColorToRGB(TColor color) {
    if (!(color & kSystemColor))
        return color & 0xFFFFFF;
    switch (color) {
    case clBtnFace:
        return 0xF0F0F0;
    case clWindowText:
        return 0x000000;
    case clBtnHighlight:
        return 0xFFFFFF;
    case clBtnShadow:
        return 0xA0A0A0;
    default:
        return 0x000000;
    }
}

}  // namespace tk
