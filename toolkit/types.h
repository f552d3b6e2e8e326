// Basic value types of the toolkit: geometry, colours, fonts, mouse and shift state, events.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace tk {

// Root of every toolkit object; event handlers receive their sender as a TObject.
class TObject {
public:
    virtual ~TObject() = default;
};

struct TPoint {
    int x = 0;
    int y = 0;
};

// A place in the parent's client coordinates.
struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool Contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

// 0xRRGGBB, or one of the system colours below.
using TColor = std::uint32_t;
inline constexpr TColor kSystemColor = 0x80000000;
inline constexpr TColor clBtnFace = kSystemColor | 15;
inline constexpr TColor clWindowText = kSystemColor | 8;
inline constexpr TColor clBtnHighlight = kSystemColor | 20;
inline constexpr TColor clBtnShadow = kSystemColor | 16;
// The RGB value a colour is painted with.
TColor ColorToRGB(TColor color);

// A font as a window description names it: the face, the height in pixels (negative: the
// character height, as the classic descriptions write it) and the colour.
struct TFont {
    std::string name = "MS Sans Serif";
    int height = -11;
    TColor color = clWindowText;
};

enum class TAlign { alNone, alClient };
enum class TCursor { crDefault, crHandPoint };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// What assistive technology is told a control is, where its class alone does not say.
enum class TAccessibleRole { arDefault, arStatusBar };

// The set of modifier keys and mouse buttons held, as bits.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// A key pressed while the control has the focus: `Key` is its virtual key code (VK_*); a
// handler that sets it to 0 has taken the key, which then goes no further.
using TKeyEvent = std::function<void(TObject* Sender, unsigned& Key, TShiftState Shift)>;

// What a failing toolkit call throws; its text is what the error report shows.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tk
